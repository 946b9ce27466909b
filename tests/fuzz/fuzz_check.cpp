// Reporting a broken property of a fuzz target.
#include "tests/fuzz/fuzz_check.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// Holds the last FuzzContext text; it starts as all zeros, so no context is printed until one is
// set, and vsnprintf cuts longer texts to 255 characters.
char context[256];
}

void FuzzContext(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(context, sizeof context, format, arguments);
  va_end(arguments);
}

void FuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  // An empty context, whether never set or cleared, prints no second line.
  if (context[0] != '\0') std::fprintf(stderr, "  while: %s\n", context);
  std::fflush(stderr);
  std::abort();
}
