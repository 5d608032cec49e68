// Threads that take the tasks of a stream, beside the thread that adds them.
//
// Open(job) begins a stream; each Add(count) makes the next `count` tasks ready, numbered on
// from 0, and job(i) is then called once for each task i: on one of the pool's threads, or on
// the caller while it waits (WaitFor). Tasks are taken in their order. WaitFor(i) returns once
// every task up to i has returned; what they wrote is then visible to the caller. The first
// exception that a task let out is thrown again by WaitFor once the tasks it waits for have
// ended. Close ends the stream: tasks not taken yet are dropped and those running are waited
// for, so that a caller leaving by an exception can let go of what the tasks use.
// Run(count, job) is a stream of `count` tasks all waited for.
//
// The threads are started as tasks are added, one for each, up to as many as the pool was
// given beside the caller; where the system refuses one (no threads at all, as under
// WebAssembly without them, or an address-space limit), the pool goes on with those it has,
// down to the caller alone. A thread that finds no task ready waits awake for kIdleWait, then
// sleeps until one is added or the pool ends; at the end of a run the threads are still awake
// as a rule, and end without being woken.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pavik::cli {

class WorkerPool {
 public:
  // `workers` counts the caller: 1 runs every task on the calling thread.
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The workers asked for, the caller included.
  unsigned Workers() const { return workers_; }

  // `job` must stay alive until Close has returned; one stream at a time.
  void Open(const std::function<void(std::size_t)>& job);
  void Add(std::size_t count);
  // Runs tasks not taken yet on the calling thread until `task` and every one before it have
  // returned. Throws the first exception of a task, once those have ended.
  void WaitFor(std::size_t task);
  void Close() noexcept;

  void Run(std::size_t count, const std::function<void(std::size_t)>& job);

 private:
  struct Shared;
  struct Thread;

  // Starts up to `count` more threads; returns how many it started.
  std::size_t StartThreads(std::size_t count);

  unsigned workers_;
  bool refused_ = false;  // the system refused a thread: no more are tried
  std::unique_ptr<Shared> shared_;
  std::vector<Thread> threads_;
};

// How long a thread that finds nothing to do waits awake for a change before it sleeps.
inline constexpr std::chrono::microseconds kIdleWait{1000};

// Waits without sleeping, yielding the processor to any thread that waits for one, until
// `changes` is no longer `seen` (true) or `limit` has passed (false). A thread put to sleep
// and woken may be placed on a busy processor and wait there (see LockYielding); awake, it
// keeps the one it has.
bool AwaitChange(const std::atomic<std::uint64_t>& changes, std::uint64_t seen,
                 std::chrono::microseconds limit);

// Takes the mutex of `lock`, which does not hold it, trying again for a while and yielding the
// processor between the tries before it blocks. A lock here is held only for a few updates,
// and a thread blocked on it sleeps: on a machine that places a woken thread on a processor
// that is busy (as a virtual machine that packs its threads on few processors does), it was
// seen to wait milliseconds for one once the lock was let go, while others stood idle.
void LockYielding(std::unique_lock<std::mutex>& lock);

// The workers for a run: `setting` (PAVIK_CONVERT_THREADS) when given, a whole number from 1
// to kMaxWorkers; otherwise the processors that the process may run on (on Linux those of its
// affinity, as taskset sets it; elsewhere those the system reports), at least 1 and at most
// kMaxWorkers. Throws std::invalid_argument, naming the setting, for any other text.
inline constexpr unsigned kMaxWorkers = 256;
unsigned WorkerCount(const char* setting);

}  // namespace pavik::cli
