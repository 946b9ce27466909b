// RunHost and friends on Windows: CreateProcessW with the arguments quoted
// as the C runtime splits them, the environment merged, and the outputs in
// files.
#include <windows.h>

#include <fstream>
#include <sstream>

#include "host/wide_text.h"
#include "tests/host/host_runner.h"

namespace host_test {
namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& word) {
  // Words with no space, tab, newline, vertical tab or quote pass as they are; an empty word is
  // still quoted so that it survives as an empty argument.
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of n backslashes before a quote becomes 2n+1, so that each stays literal and the quote
    // is escaped: a\"b becomes "a\\\"b". Before any other character the run is kept as it is.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The test's environment with the additions; "NAME=" removes NAME.
std::wstring Environment(const std::vector<std::string>& additions) {
  std::vector<std::wstring> entries;
  wchar_t* block = GetEnvironmentStringsW();
  // The block is a series of NUL-ended strings, closed by an empty one.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) entries.emplace_back(entry);
  FreeEnvironmentStringsW(block);
  for (const std::string& addition : additions) {
    const std::wstring entry = pexo_host::Widen(addition);
    // The name keeps its '=', so HOME= does not match HOMEPATH=; the comparison ignores case, as
    // Windows variable names do. Every match is removed, and the new entry is added only if it has
    // a value.
    const std::wstring name = entry.substr(0, entry.find(L'=') + 1);
    for (size_t i = 0; i < entries.size();) {
      if (entries[i].size() >= name.size() && CompareStringOrdinal(entries[i].c_str(), static_cast<int>(name.size()),
                                                                   name.c_str(), static_cast<int>(name.size()), TRUE) ==
                                                  CSTR_EQUAL) {
        entries.erase(entries.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    if (entry.size() > name.size()) entries.push_back(entry);
  }
  std::wstring result;
  for (const std::wstring& entry : entries) result += entry + L'\0';
  // The extra NUL closes the block in the layout that CREATE_UNICODE_ENVIRONMENT expects.
  return result + L'\0';
}

std::string CaptureName(const char* stream) {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  // With 0 as the unique number, GetTempFileNameW creates an empty file; the prefix tells output
  // and error files apart.
  GetTempFileNameW(folder, stream[0] == 'o' ? L"pho" : L"phe", 0, name);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  // With length -1 the count includes the terminating NUL, which the string leaves out.
  std::string narrow(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
  if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, name, -1, &narrow[0], bytes, nullptr, nullptr);
  return narrow;
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
  // The handles are inheritable, so the child receives them because CreateProcessW is passed TRUE
  // for inheritance; the sharing flags leave the file open to others.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(pexo_host::Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadAndRemove(const std::string& path) {
  std::ifstream in(pexo_host::Widen(path).c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileW(pexo_host::Widen(path).c_str());
  // Only a CR directly before an LF is dropped; a lone CR is kept.
  std::string raw = text.str(), lines;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    lines += raw[i];
  }
  return lines;
}

Running Start(const std::string& program, const std::vector<std::string>& arguments, const RunOptions& options) {
  Running running;
  running.outPath = CaptureName("out");
  running.errPath = CaptureName("err");
  std::wstring line = Quoted(pexo_host::Widen(program));
  for (const std::string& word : arguments) line += L" " + Quoted(pexo_host::Widen(word));
  std::wstring environment = Environment(options.environment);
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = Inheritable(running.outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(running.errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  std::wstring folder = pexo_host::Widen(options.workingDirectory);
  // With no application name, the program is taken from the first word of the command line;
  // CreateProcessW may write into that buffer, so a writable string is passed.
  BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                &environment[0], folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  // The parent closes its own copies; the child holds its own inherited ones.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (started) {
    CloseHandle(process.hThread);
    // The process handle serves as the pid for Finish; the thread handle is not needed.
    running.pid = reinterpret_cast<ProcessId>(process.hProcess);
  }
  return running;
}

}  // namespace

RunResult Finish(const Running& running) {
  RunResult result;
  HANDLE process = reinterpret_cast<HANDLE>(running.pid);
  // pid stays -1 when CreateProcessW failed; the result then carries a message and exitCode -1.
  if (running.pid != static_cast<ProcessId>(-1)) {
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    // Windows has no signals, so signal stays 0 and only the exit code is reported.
    if (GetExitCodeProcess(process, &code)) result.exitCode = static_cast<int>(code);
    CloseHandle(process);
  } else {
    result.err = "cannot start the program\n";
  }
  result.out = ReadAndRemove(running.outPath);
  result.err += ReadAndRemove(running.errPath);
  return result;
}

// PEXO_HOST_BINARY is a name beside the test program.
Running StartHost(const std::vector<std::string>& arguments, const RunOptions& options) {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, length);
  // Everything after the last slash or backslash is cut, leaving the folder with its separator.
  folder.resize(folder.find_last_of(L"\\/") + 1);
  // With an explicit length no terminator is converted, so bytes is exactly the size of the text.
  int bytes = WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), &narrow[0], bytes, nullptr, nullptr);
  }
  return Start(narrow + PEXO_HOST_BINARY, arguments, options);
}

RunResult RunHost(const std::vector<std::string>& arguments, const RunOptions& options) {
  return Finish(StartHost(arguments, options));
}

RunResult RunProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  return Finish(Start(arguments[0], rest, {}));
}

// SearchPathW adds .exe when the name has no extension and returns a nonzero length only when it
// finds the file.
bool HaveProgram(const std::string& name) { return SearchPathW(nullptr, pexo_host::Widen(name).c_str(), L".exe", 0, nullptr, nullptr) > 0; }

}  // namespace host_test
