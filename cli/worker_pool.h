// Threads that share the pieces of one job with the thread that hands it out.
//
// Run(count, job) calls job(i) once for every i from 0 to count - 1, on the calling thread and
// on the pool's threads together, each taking the next piece not yet taken, and returns once
// every call has returned. What a call wrote is then visible to the caller. The first exception
// that a call let out is thrown again by Run, after all calls have ended. Start and Finish are
// its two halves, so that the caller can do other work between them while the pool's threads
// begin; Finish takes the pieces left over on the calling thread too.
//
// The threads are started by the first Run that has more than one piece, as many as the pool
// was given beside the caller; where the system refuses one (no threads at all, as under
// WebAssembly without them, or an address-space limit), the pool goes on with those it has,
// down to the caller alone. Between jobs they wait without spinning.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pavik::cli {

class WorkerPool {
 public:
  // `workers` counts the caller: 1 runs every piece on the calling thread.
  explicit WorkerPool(unsigned workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The workers asked for, the caller included.
  unsigned Workers() const { return workers_; }

  void Run(std::size_t count, const std::function<void(std::size_t)>& job) {
    Start(count, job);
    Finish();
  }
  // `job` must stay alive until Finish has returned; one job at a time.
  void Start(std::size_t count, const std::function<void(std::size_t)>& job);
  void Finish();

 private:
  struct Shared;

  void StartThreads();

  unsigned workers_;
  bool started_ = false;
  std::unique_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
};

// The workers for a run: `setting` (PAVIK_CONVERT_THREADS) when given, a whole number from 1
// to kMaxWorkers; otherwise the processors the system reports, at least 1 and at most
// kMaxWorkers. Throws std::invalid_argument, naming the setting, for any other text.
inline constexpr unsigned kMaxWorkers = 256;
unsigned WorkerCount(const char* setting);

}  // namespace pavik::cli
