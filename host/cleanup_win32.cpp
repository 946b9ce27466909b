// The removal of temporary files when a Windows console stops the process
// (Ctrl+C, Ctrl+Break, the console closed). The console runs its handler
// on a thread of its own; a lock keeps it out of work that StopsHeld
// protects, and it then removes the registered files and exits with 130.
#include "host/cleanup.h"

#include <cstring>

#include "host/wide_text.h"
#include "platform/win32_types.h"

namespace pexo_host {
namespace {

constexpr int kSlots = 8;
constexpr size_t kLongestName = 4096;  // in UTF-16 units, with the terminator
wchar_t paths[kSlots][kLongestName];
bool used[kSlots];
TemporaryObserver observer = nullptr;
// Held by StopsHeld, RememberTemporary and ForgetTemporary, and by the
// console's handler from the moment it takes a stop.
SRWLOCK guard = SRWLOCK_INIT;
// StopsHeld may nest; the count is only touched on the main thread.
int held = 0;

BOOL WINAPI RemoveAndExit(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  AcquireSRWLockExclusive(&guard);
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) DeleteFileW(paths[i]);
  }
  ExitProcess(kExitSignalBase + 2);  // as SIGINT on POSIX
}

}  // namespace

void InstallCleanupHandlers() { SetConsoleCtrlHandler(&RemoveAndExit, TRUE); }

StopsHeld::StopsHeld() : saved{} {
  if (held++ == 0) AcquireSRWLockExclusive(&guard);
}

StopsHeld::~StopsHeld() {
  if (--held == 0) ReleaseSRWLockExclusive(&guard);
}

int RememberTemporary(const char* path) {
  if (path == nullptr) return -1;
  const std::wstring wide = Widen(path);
  if (wide.empty() || wide.size() >= kLongestName) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!used[i]) {
      StopsHeld hold;
      std::memcpy(paths[i], wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
      used[i] = true;
      if (observer != nullptr) observer(path);
      return i;
    }
  }
  return -1;
}

void ObserveTemporaries(TemporaryObserver newObserver) { observer = newObserver; }

void ForgetTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  StopsHeld hold;
  used[slot] = false;
}

void RemoveTemporaries() {
  StopsHeld hold;
  for (int i = 0; i < kSlots; ++i) {
    if (used[i]) {
      DeleteFileW(paths[i]);
      used[i] = false;
    }
  }
}

}  // namespace pexo_host
