// RunWorkers on Windows: the tasks one after another in this process, with
// the progress bar drawn between a task's start and its result. A stop
// (Ctrl+C) removes the task's temporary file through the cleanup handler.
#include "host/worker_pool.h"

#include <cstdio>

#include "host/cleanup.h"
#include "host/command_line.h"

namespace pexo_host {
namespace {

class SerialLink : public WorkerLink {
 public:
  SerialLink(ProgressBar& bar, size_t count) : bar(bar), count(count) {}
  void Start(size_t task) { index = task; }
  void Progress(int64_t done, int64_t total) override {
    double fraction = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
    if (fraction > 1.0) fraction = 1.0;
    bar.Show((static_cast<double>(index) + fraction) / static_cast<double>(count),
             std::to_string(index) + "/" + std::to_string(count) + " files");
  }
  void EndProgress() override { bar.Clear(); }

 private:
  ProgressBar& bar;
  const size_t count;
  size_t index = 0;
};

}  // namespace

int LargestJobCount() { return 1; }
int DefaultJobCount() { return 1; }

int RunWorkers(size_t count, int /*parallel*/, const std::function<int(size_t, WorkerLink&)>& task,
               ProgressBar& bar) {
  InstallCleanupHandlers();
  SerialLink link(bar, count);
  bool failed = false, shortInput = false;
  for (size_t index = 0; index < count; ++index) {
    link.Start(index);
    const int status = task(index, link);
    bar.Clear();
    std::fflush(stdout);
    std::fflush(stderr);
    if (status == kExitShortInput) {
      shortInput = true;
    } else if (status != 0) {
      failed = true;
    }
  }
  if (failed) return 1;
  return shortInput ? kExitShortInput : 0;
}

}  // namespace pexo_host
