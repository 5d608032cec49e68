#include "cli/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace pavik::cli {

namespace {

// How long a thread that found no task looks for one before it sleeps. A task lasts about a
// millisecond; a thread that slept costs its waker a system call and itself a wake-up.
constexpr std::chrono::microseconds kLookAgain{50};

}  // namespace

// Every field but `added_hint` is guarded by `mutex`. Tasks are cheap to hand out next to
// what they do (a piece of many lines), so a task is taken and ended under the lock.
struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable ready;  // tasks were added, or the pool ends
  std::condition_variable ended;  // a task has ended while the caller waits
  const std::function<void(std::size_t)>* job = nullptr;
  std::size_t added = 0;
  std::size_t taken = 0;
  // Every task below `ended_below` has returned; of those from there to `taken`, which have.
  std::size_t ended_below = 0;
  std::deque<bool> ended_after;
  std::exception_ptr failure;
  bool caller_waits = false;
  bool stopping = false;
  // `added`, readable without the lock by a thread that looks for a task before it sleeps.
  std::atomic<std::size_t> added_hint{0};

  // Runs the next task, which the caller has seen ready; the lock is let go meanwhile.
  void RunNext(std::unique_lock<std::mutex>& lock) {
    const std::size_t task = taken++;
    ended_after.push_back(false);
    const std::function<void(std::size_t)>& run = *job;
    lock.unlock();
    std::exception_ptr fault;
    try {
      run(task);
    } catch (...) {
      fault = std::current_exception();
    }
    lock.lock();
    if (fault && !failure) failure = fault;
    ended_after[task - ended_below] = true;
    bool moved = false;
    while (!ended_after.empty() && ended_after.front()) {
      ended_after.pop_front();
      ++ended_below;
      moved = true;
    }
    if (moved && caller_waits) {
      lock.unlock();
      ended.notify_one();
      lock.lock();
    }
  }

  // True once a task is ready or the pool ends, looking without the lock for a short while.
  bool LookAgain(std::size_t taken_before) const {
    const auto until = std::chrono::steady_clock::now() + kLookAgain;
    for (;;) {
      for (int i = 0; i < 64; ++i) {
        if (added_hint.load(std::memory_order_relaxed) != taken_before) return true;
      }
      if (std::chrono::steady_clock::now() >= until) return false;
    }
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (stopping) return;
      if (taken < added) {
        RunNext(lock);
        continue;
      }
      const std::size_t taken_before = taken;
      lock.unlock();
      const bool seen = LookAgain(taken_before);
      lock.lock();
      if (!seen) ready.wait(lock, [&] { return stopping || taken < added; });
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
  shared_->ready.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

std::size_t WorkerPool::StartThreads(std::size_t count) {
  std::size_t started = 0;
  for (; started < count && !refused_ && threads_.size() + 1 < workers_; ++started) {
    try {
      threads_.emplace_back([shared = shared_.get()] { shared->Serve(); });
    } catch (const std::system_error&) {
      refused_ = true;  // the threads started so far do the work
    }
  }
  return started;
}

void WorkerPool::Open(const std::function<void(std::size_t)>& job) {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->job = &job;
}

void WorkerPool::Add(std::size_t count) {
  if (count == 0) return;
  Shared& shared = *shared_;
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    shared.added += count;
    shared.added_hint.store(shared.added, std::memory_order_relaxed);
  }
  // A new thread for each new task, until the pool has them all: the system places a new
  // thread on an idle processor, where it may place a woken one on the waker's and share it.
  if (StartThreads(count) == count) return;
  // Outside the lock: a woken thread does not at once have to wait for the lock again.
  if (threads_.empty()) return;
  if (count == 1) {
    shared.ready.notify_one();
  } else {
    shared.ready.notify_all();
  }
}

bool WorkerPool::Ended(std::size_t task) {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return task < shared_->ended_below;
}

void WorkerPool::WaitFor(std::size_t task) {
  Shared& shared = *shared_;
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (shared.ended_below <= task) {
    if (shared.taken < shared.added) {
      shared.RunNext(lock);
      continue;
    }
    shared.caller_waits = true;
    shared.ended.wait(lock);
    shared.caller_waits = false;
  }
  if (shared.failure) std::rethrow_exception(shared.failure);
}

void WorkerPool::Close() noexcept {
  Shared& shared = *shared_;
  std::unique_lock<std::mutex> lock(shared.mutex);
  shared.added = shared.taken;
  shared.added_hint.store(shared.added, std::memory_order_relaxed);
  while (shared.ended_below < shared.taken) {
    shared.caller_waits = true;
    shared.ended.wait(lock);
    shared.caller_waits = false;
  }
  // The next stream numbers its tasks from 0 again.
  shared.job = nullptr;
  shared.added = shared.taken = shared.ended_below = 0;
  shared.added_hint.store(0, std::memory_order_relaxed);
  shared.failure = nullptr;
}

void WorkerPool::Run(std::size_t count, const std::function<void(std::size_t)>& job) {
  Open(job);
  struct Closing {
    WorkerPool& pool;
    ~Closing() { pool.Close(); }
  } closing{*this};
  Add(count);
  if (count > 0) WaitFor(count - 1);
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
