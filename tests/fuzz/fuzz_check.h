// FUZZ_CHECK: a property the code under test must keep. A broken one is a
// finding: it is reported and the process aborts, which libFuzzer records
// with the input and the replaying test reports as a failed run.
// FuzzContext names what the target was doing (a format, a count), so the
// report says it without a debugger.
#pragma once

[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// printf-style; replaces the previous context. An empty text clears it.
void FuzzContext(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : FuzzCheckFailed(#condition, __FILE__, __LINE__))
