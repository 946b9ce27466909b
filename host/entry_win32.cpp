// The program's entry on Windows: the arguments from the wide command line
// as UTF-8, the names every command takes; the console, when there is
// one, shows UTF-8 output.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/wide_text.h"

#include <shellapi.h>

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return 1;
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(pexo_host::Narrow(std::wstring(wide[i])));
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  // The console's code page is the console's, not this program's: put back.
  const UINT page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int status = pexo_host::RunCommandLine(count, argv.data());
  std::fflush(stdout);
  std::fflush(stderr);
  if (page != 0) SetConsoleOutputCP(page);
  return status;
}
