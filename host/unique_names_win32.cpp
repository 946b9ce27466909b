// UniqueWord: the performance counter, the process and a counter, mixed.
#include "host/unique_names.h"

#include <atomic>
#include <cstdint>

#include "platform/win32_types.h"

namespace pexo_host {

std::string UniqueWord() {
  static std::atomic<uint64_t> calls{0};
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t mixed = static_cast<uint64_t>(now.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^
                   (++calls * 0x9E3779B97F4A7C15ull);
  // splitmix64's finaliser spreads every input bit over the word.
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  static const char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string word;
  for (int i = 0; i < 6; ++i, mixed /= 36) word += kLetters[mixed % 36];
  return word;
}

}  // namespace pexo_host
