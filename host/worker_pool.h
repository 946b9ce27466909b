// Running tasks in worker processes, one process per task and at most N at
// once (worker_pool_posix.cpp). Each worker is a fork of this process, so it
// has the plug-in loaded already and loads nothing new; libsndfile's
// process-wide error state is then never shared between two conversions. A
// worker's standard output and error are collected and printed whole, in
// task order, so that parallel runs print what a serial run prints.
// Temporary files that a worker registers are removed by the parent if the
// worker dies before it can.
//
// Windows has no fork: there the tasks run one after another in this
// process (worker_pool_win32.cpp), and more than one at once is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/progress.h"

namespace pexo_host {

// What a task tells the run while it works.
class WorkerLink {
 public:
  virtual ~WorkerLink() = default;
  // done of total frames are written.
  virtual void Progress(int64_t done, int64_t total) = 0;
  // The task is about to print its result: progress shown must go.
  virtual void EndProgress() = 0;
};

// The most tasks that run at once here: 1 where there are no worker
// processes.
int LargestJobCount();
// The tasks run at once by default: the processor cores this process may
// use, within LargestJobCount.
int DefaultJobCount();

// Runs task(index, link) for every index below count; the task's result is
// the worker's exit status. Returns 0 when every worker exited with 0,
// kExitShortInput when the others did, 1 when one exited with anything
// else, and 128 + the signal number when SIGINT, SIGTERM or
// SIGHUP interrupted the run (the workers are stopped and cleaned up).
int RunWorkers(size_t count, int parallel, const std::function<int(size_t index, WorkerLink& link)>& task,
               ProgressBar& bar);

}  // namespace pexo_host
