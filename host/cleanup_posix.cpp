// The signal-time removal of temporary files on POSIX. The handler only
// calls async-signal-safe functions (unlink, _exit) on fixed storage.
#include "host/cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <initializer_list>

namespace pexo_host {
namespace {

// At most eight temporaries can be registered at once; RememberTemporary returns -1 when every
// slot is taken.
constexpr int kSlots = 8;
// Fixed storage, so the handler reads names without allocating; RememberTemporary refuses any name
// of PATH_MAX or more characters, so each copy fits with its terminator.
char paths[kSlots][PATH_MAX];
// Nonzero marks a slot whose name in paths is complete; volatile sig_atomic_t lets the handler
// read each flag whole.
volatile sig_atomic_t used[kSlots];
TemporaryObserver observer = nullptr;

// Unlinks every registered file, then exits with kExitSignalBase plus the signal number, so
// SIGTERM (15) gives kExitSignalBase + 15; _exit skips atexit work and stdio flushing.
void RemoveAndExit(int signalNumber) {
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) unlink(paths[i]);
  }
  _exit(kExitSignalBase + signalNumber);
}

}  // namespace

void InstallCleanupHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &RemoveAndExit;
  sigfillset(&action.sa_mask);  // one cleanup at a time
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

// Blocks the three stop signals and keeps the previous mask in saved; a stop that arrives
// meanwhile stays pending until the destructor restores that mask, and the handler then runs.
StopsHeld::StopsHeld() {
  static_assert(sizeof saved >= sizeof(sigset_t), "room for a signal mask");
  sigset_t stops;
  sigemptyset(&stops);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signalNumber);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &stops, &before);
  std::memcpy(saved, &before, sizeof before);
}

StopsHeld::~StopsHeld() {
  sigset_t before;
  std::memcpy(&before, saved, sizeof before);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

int RememberTemporary(const char* path) {
  if (path == nullptr || std::strlen(path) >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!used[i]) {
      std::strcpy(paths[i], path);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      used[i] = 1;  // only after the name is complete
      // The observer is told only after the slot is marked, and gets the caller's path.
      if (observer != nullptr) observer(path);
      return i;
    }
  }
  return -1;
}

void ObserveTemporaries(TemporaryObserver newObserver) { observer = newObserver; }

void ForgetTemporary(int slot) {
  // An out-of-range slot, such as the -1 of a failed registration, is ignored.
  if (slot >= 0 && slot < kSlots) used[slot] = 0;
}

// Clears each flag after its unlink, so a later signal does not remove the same name again.
void RemoveTemporaries() {
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) {
      unlink(paths[i]);
      used[i] = 0;
    }
  }
}

}  // namespace pexo_host
