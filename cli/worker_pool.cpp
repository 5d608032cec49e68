#include "cli/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace pavik::cli {

// A piece is taken by raising `next`, which holds the job's number in its high half and the
// next piece in its low half: a thread that comes late to a job that has ended, and another
// has begun, finds a number that is not its job's and takes nothing.
struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable start;  // a new job, or the end
  std::condition_variable done;   // the job's last piece has returned
  std::uint32_t job_number = 0;
  bool stopping = false;
  const std::function<void(std::size_t)>* job = nullptr;
  std::size_t count = 0;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::exception_ptr failure;

  // Runs pieces of job `number` until none is left to take.
  void RunPieces(std::uint32_t number, const std::function<void(std::size_t)>& run,
                 std::size_t pieces) {
    std::uint64_t claim = next.load(std::memory_order_relaxed);
    for (;;) {
      if ((claim >> 32) != number || (claim & 0xFFFFFFFFu) >= pieces) return;
      if (!next.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel)) continue;
      try {
        run(static_cast<std::size_t>(claim & 0xFFFFFFFFu));
      } catch (...) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
      }
      if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == pieces) {
        // Under the lock, so that the caller cannot test the count and then miss the wake.
        { const std::lock_guard<std::mutex> lock(mutex); }
        done.notify_one();
      }
      claim = next.load(std::memory_order_relaxed);
    }
  }

  void Serve() {
    std::uint32_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* run;
      std::size_t pieces;
      std::uint32_t number;
      {
        std::unique_lock<std::mutex> lock(mutex);
        start.wait(lock, [&] { return stopping || job_number != seen; });
        if (stopping) return;
        seen = number = job_number;
        run = job;
        pieces = count;
      }
      RunPieces(number, *run, pieces);
    }
  }
};

WorkerPool::WorkerPool(unsigned workers)
    : workers_(std::clamp(workers, 1u, kMaxWorkers)), shared_(std::make_unique<Shared>()) {}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->start.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::StartThreads() {
  started_ = true;
  threads_.reserve(workers_ - 1);
  for (unsigned i = 1; i < workers_; ++i) {
    try {
      threads_.emplace_back([shared = shared_.get()] { shared->Serve(); });
    } catch (const std::system_error&) {
      break;  // the threads started so far do the work
    }
  }
}

void WorkerPool::Start(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (count > 1 && !started_ && workers_ > 1) StartThreads();
  if (count > 0xFFFFFFFFu) throw std::length_error("too many pieces for one job");
  Shared& shared = *shared_;
  const std::lock_guard<std::mutex> lock(shared.mutex);
  shared.job_number = shared.job_number == 0xFFFFFFFFu ? 1 : shared.job_number + 1;
  shared.job = &job;
  shared.count = count;
  shared.finished.store(0, std::memory_order_relaxed);
  shared.failure = nullptr;
  shared.next.store(std::uint64_t{shared.job_number} << 32, std::memory_order_release);
  if (count > 1 && !threads_.empty()) shared.start.notify_all();
}

void WorkerPool::Finish() {
  Shared& shared = *shared_;
  std::uint32_t number;
  const std::function<void(std::size_t)>* job;
  std::size_t count;
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    number = shared.job_number;
    job = shared.job;
    count = shared.count;
  }
  if (count == 0) return;
  shared.RunPieces(number, *job, count);
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.done.wait(lock,
                     [&] { return shared.finished.load(std::memory_order_acquire) == count; });
    failure = shared.failure;
    shared.count = 0;
  }
  if (failure) std::rethrow_exception(failure);
}

unsigned WorkerCount(const char* setting) {
  if (setting == nullptr || *setting == '\0') {
    const unsigned processors = std::thread::hardware_concurrency();
    return std::clamp(processors, 1u, kMaxWorkers);
  }
  const std::string_view text(setting);
  unsigned value = 0;
  bool valid = text.size() <= 3;
  for (const char c : text) {
    if (c < '0' || c > '9') valid = false;
    if (valid) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!valid || value < 1 || value > kMaxWorkers)
    throw std::invalid_argument("PAVIK_CONVERT_THREADS must be a whole number from 1 to " +
                                std::to_string(kMaxWorkers));
  return value;
}

}  // namespace pavik::cli
