#include "cli/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace pavik::cli {
namespace {

// Many jobs one after another, of every size from none to many pieces: each piece runs once,
// and what a piece wrote (plain, unsynchronised stores) is there when Run returns. A thread
// that comes late to a job must not take a piece of the next one.
TEST(WorkerPoolTest, EachPieceOfEachJobRunsOnceAndItsWorkIsSeenAfterward) {
  for (const unsigned workers : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    WorkerPool pool(workers);
    EXPECT_EQ(pool.Workers(), workers);
    for (std::size_t job = 0; job < 3000; ++job) {
      const std::size_t count = job % 5 == 0 ? job % 97 : job % 7;
      std::vector<std::atomic<int>> runs(count);
      std::vector<std::size_t> written(count, 0);
      pool.Run(count, [&](std::size_t i) {
        runs[i].fetch_add(1, std::memory_order_relaxed);
        written[i] = i * 3 + job;
      });
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << "job " << job << ", piece " << i;
        ASSERT_EQ(written[i], i * 3 + job) << "job " << job << ", piece " << i;
      }
    }
  }
}

TEST(WorkerPoolTest, AFailingPieceIsThrownAfterEveryPieceHasEnded) {
  for (const unsigned workers : {1u, 4u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    WorkerPool pool(workers);
    std::atomic<int> ended{0};
    EXPECT_THROW(pool.Run(64,
                          [&](std::size_t i) {
                            if (i == 5) throw std::runtime_error("piece 5");
                            ended.fetch_add(1);
                          }),
                 std::runtime_error);
    EXPECT_EQ(ended.load(), 63) << "the other pieces all ran, and had ended";
    std::atomic<int> again{0};
    pool.Run(10, [&](std::size_t) { again.fetch_add(1); });
    EXPECT_EQ(again.load(), 10) << "the pool goes on after a failed job";
  }
}

TEST(WorkerPoolTest, TheCountOfWorkersComesFromTheSettingOrTheSystem) {
  EXPECT_GE(WorkerCount(nullptr), 1u);
  EXPECT_LE(WorkerCount(nullptr), kMaxWorkers);
  EXPECT_EQ(WorkerCount(""), WorkerCount(nullptr)) << "an empty setting is no setting";
  const std::pair<const char*, unsigned> valid[] = {{"1", 1}, {"2", 2}, {"08", 8}, {"256", 256}};
  for (const auto& [text, count] : valid) EXPECT_EQ(WorkerCount(text), count) << text;
  for (const char* text : {"0", "257", "1000", "-1", "+2", " 2", "2 ", "two", "2x", "0256"}) {
    EXPECT_THROW(WorkerCount(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace pavik::cli
