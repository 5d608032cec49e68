#include "cli/worker_pool.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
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

// The caller's pattern for a stream: a ring of places, each task filling the place of its
// number, the caller adding tasks while earlier ones run and reading each place, oldest first,
// once WaitFor says it has ended, then filling it again. A WaitFor that returned before every
// earlier task had ended, or a task run twice or on the wrong place, shows as a wrong value.
TEST(WorkerPoolTest, AStreamHandsEachPlaceBackOnlyOnceItsTaskHasEnded) {
  for (const unsigned workers : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    WorkerPool pool(workers);
    for (const std::size_t places : {1u, 2u, 5u, 18u}) {
      SCOPED_TRACE("places " + std::to_string(places));
      constexpr std::size_t kTasks = 4000;
      std::vector<std::size_t> place(places, 0);
      std::vector<std::atomic<int>> runs(kTasks);
      std::vector<std::size_t> sums(kTasks);
      const std::function<void(std::size_t)> job = [&](std::size_t task) {
        runs[task].fetch_add(1, std::memory_order_relaxed);
        // Tasks of uneven length, so that later ones often end before earlier ones.
        std::size_t sum = task;
        for (std::size_t i = 0; i < (task * 7919) % 3000; ++i) sum = sum * 31 + i;
        sums[task] = sum;
        place[task % places] = task * 3 + 1;
      };
      pool.Open(job);
      std::size_t added = 0;
      for (std::size_t read = 0; read < kTasks; ++read) {
        // Add in bursts of one to three, as far as the ring has room.
        const std::size_t burst = std::min({1 + read % 3, places - (added - read), kTasks - added});
        pool.Add(burst);
        added += burst;
        pool.WaitFor(read);
        ASSERT_EQ(place[read % places], read * 3 + 1) << "task " << read;
        ASSERT_EQ(runs[read].load(), 1) << "task " << read;
      }
      pool.Close();
    }
  }
}

// Close, as a caller leaving by an exception calls it: the tasks not taken yet never run, and
// none is still running once it returns; the next stream numbers its tasks from 0 again.
TEST(WorkerPoolTest, CloseDropsWhatIsNotTakenAndWaitsForWhatRuns) {
  for (const unsigned workers : {1u, 3u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    WorkerPool pool(workers);
    std::atomic<int> running{0};
    std::atomic<int> started{0};
    std::vector<std::atomic<int>> runs(200);
    const std::function<void(std::size_t)> slow = [&](std::size_t task) {
      running.fetch_add(1);
      started.fetch_add(1);
      runs[task].fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      running.fetch_sub(1);
    };
    pool.Open(slow);
    pool.Add(200);
    // Close while the threads are in their first tasks (a pool that the system gave no
    // threads, as under WebAssembly, has none running).
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (workers > 1 && started.load() == 0 && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::yield();
    }
    pool.Close();
    EXPECT_EQ(running.load(), 0) << "a task still ran after Close";
    EXPECT_LT(started.load(), 200) << "Close ran what was not taken";
    if (workers == 1) {
      EXPECT_EQ(started.load(), 0) << "the caller alone takes nothing at Add";
    }
    for (const auto& count : runs) EXPECT_LE(count.load(), 1);

    std::mutex seen_mutex;
    std::vector<std::size_t> seen;
    const std::function<void(std::size_t)> record = [&](std::size_t task) {
      const std::lock_guard<std::mutex> lock(seen_mutex);
      seen.push_back(task);
    };
    pool.Open(record);
    pool.Add(3);
    pool.WaitFor(2);
    pool.Close();
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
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

// Every thread that the pool was given runs beside the others and the caller, stream after
// stream: each task waits until all of them are in a task at once. A thread left unstarted,
// or one that took two tasks, would leave a task to run after the one it waits in (the wait
// gives up after seconds, a guard against a hang, not a measure of speed).
TEST(WorkerPoolTest, EveryThreadRunsBesideTheOthers) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  GTEST_SKIP() << "this build has no threads: the caller runs every task itself, one by one";
#endif
  for (const unsigned workers : {2u, 3u, 8u, 13u}) {
    SCOPED_TRACE("workers " + std::to_string(workers));
    WorkerPool pool(workers);
    for (int stream = 0; stream < 3; ++stream) {
      // The last stream comes once the threads have waited out their wait for work and sleep:
      // they are woken for it.
      if (stream == 2) std::this_thread::sleep_for(10 * kIdleWait);
      std::mutex mutex;
      std::condition_variable arrived;
      unsigned inside = 0;
      unsigned alone = 0;
      pool.Run(workers, [&](std::size_t) {
        std::unique_lock<std::mutex> lock(mutex);
        ++inside;
        arrived.notify_all();
        if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return inside == workers; }))
          ++alone;
      });
      EXPECT_EQ(alone, 0u) << "stream " << stream << ": tasks that never met the others";
    }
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

#if defined(__linux__)
// Without a setting, as many workers as processors the process may run on: a set restricted
// as taskset does it counts, not the machine's.
TEST(WorkerPoolTest, WithoutASettingTheProcessorsAllowedCount) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(WorkerCount(nullptr), std::min(static_cast<unsigned>(CPU_COUNT(&before)), kMaxWorkers));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned restricted = WorkerCount(nullptr);
  const unsigned set = WorkerCount("4");
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(restricted, 1u);
  EXPECT_EQ(set, 4u) << "the setting still counts as given";
}
#endif

}  // namespace
}  // namespace pavik::cli
