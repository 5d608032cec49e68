#include "cli/worker_pool.h"

#if defined(__linux__)
#include <sched.h>
#endif
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <climits>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace pavik::cli {

constexpr std::chrono::microseconds kStartWait{2000};

// Every field is guarded by `mutex` (`starting` and `changes` are read without it too). Tasks are
// cheap to hand out next to what they do (a piece of many lines), so a task is taken and ended
// under the lock.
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
  // The caller is starting threads. Written under the lock, and read without it too.
  std::atomic<bool> starting{false};
  // Counts the changes of `added` and `stopping`; written under the lock, read without it.
  std::atomic<std::uint64_t> changes{0};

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

  void Serve() {
    // A new thread takes no task before the caller has started those it set out to start:
    // taking them at once, the first ones were seen to hold the caller up for milliseconds
    // sharing its processor, with the later threads not started yet. It waits yielding its
    // processor, which hands it to the caller where they share one and keeps it otherwise:
    // put to sleep and woken, it may be placed on a busy processor and wait there. Past
    // kStartWait (many threads, or a system slow to start them) it sleeps.
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (starting.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [&] { return !starting || stopping; });
    for (;;) {
      if (!stopping && taken >= added) {
        const std::uint64_t seen = changes.load(std::memory_order_relaxed);
        lock.unlock();
        AwaitChange(changes, seen, kIdleWait);
        lock.lock();
      }
      ready.wait(lock, [&] { return stopping || taken < added; });
      if (stopping) return;
      RunNext(lock);
    }
  }
};

// A thread of the pool, serving `shared`. Where threads are POSIX threads its stack is small:
// the tasks need little, and the default (as large as the process's stack limit, 8 MiB as a
// rule) for each of a thread per processor took the whole of an address-space limit (ulimit -v
// 65536 on 8 processors) before the work had any, which then failed for want of memory.
struct WorkerPool::Thread {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  explicit Thread(Shared* shared) : thread([shared] { shared->Serve(); }) {}
  void Join() { thread.join(); }

  std::thread thread;
#else
  static constexpr std::size_t kStack = std::size_t{1} << 19;

  explicit Thread(Shared* shared) {
    pthread_attr_t attributes;
    int error = ::pthread_attr_init(&attributes);
    if (error == 0) {
      error = ::pthread_attr_setstacksize(
          &attributes, std::max<std::size_t>(kStack, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
      if (error == 0) error = ::pthread_create(&id, &attributes, &Run, shared);
      ::pthread_attr_destroy(&attributes);
    }
    if (error != 0) throw std::system_error(error, std::generic_category());
  }
  void Join() { ::pthread_join(id, nullptr); }

  static void* Run(void* shared) {
    static_cast<Shared*>(shared)->Serve();
    return nullptr;
  }

  pthread_t id{};
#endif
};

WorkerPool::WorkerPool(unsigned workers)
    : workers_(std::clamp(workers, 1u, kMaxWorkers)), shared_(std::make_unique<Shared>()) {}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    ++shared_->changes;
  }
  shared_->ready.notify_all();
  for (Thread& thread : threads_) thread.Join();
}

std::size_t WorkerPool::StartThreads(std::size_t count) {
  const std::size_t more =
      refused_ ? 0 : std::min<std::size_t>(count, workers_ - 1 - threads_.size());
  if (more == 0) return 0;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->starting = true;
  }
  std::size_t started = 0;
  while (started < more) {
    try {
      threads_.emplace_back(shared_.get());
    } catch (const std::system_error&) {
      refused_ = true;  // the threads started so far do the work
      break;
    }
    ++started;
  }
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->starting = false;
  }
  shared_->ready.notify_all();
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
    ++shared.changes;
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
  while (shared.ended_below < shared.taken) {
    shared.caller_waits = true;
    shared.ended.wait(lock);
    shared.caller_waits = false;
  }
  // The next stream numbers its tasks from 0 again.
  shared.job = nullptr;
  shared.added = shared.taken = shared.ended_below = 0;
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

namespace {

// The processors this process may run on: a thread more than them only waits for one.
unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  return std::thread::hardware_concurrency();
}

}  // namespace

bool AwaitChange(const std::atomic<std::uint64_t>& changes, std::uint64_t seen,
                 std::chrono::microseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  do {
    std::this_thread::yield();
    if (changes.load(std::memory_order_relaxed) != seen) return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

void LockYielding(std::unique_lock<std::mutex>& lock) {
  for (int tries = 0; tries < 64; ++tries) {
    if (lock.try_lock()) return;
    std::this_thread::yield();
  }
  lock.lock();
}

unsigned WorkerCount(const char* setting) {
  if (setting == nullptr || *setting == '\0')
    return std::clamp(UsableProcessors(), 1u, kMaxWorkers);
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
