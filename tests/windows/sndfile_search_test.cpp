// Where the plug-in finds libsndfile-1.dll on Windows: the ordinary search
// for DLLs first, and the plug-in's own folder when that search finds no
// file of the name. The probe host runs in a folder of its own, which is
// also its working folder, with no libsndfile-1.dll in either, so only the
// plug-in's folder can supply one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// What the probe printed (line ends as "\n"), and "probe failed" when it
// did not end with 0.
std::string ProbeFrom(const std::string& folder, const std::string& plugin) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "pipe failed";
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string line = "\"" + folder + "\\pexo_entry_probe.exe\" \"" + plugin + "\"";
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup,
                                &process);
  CloseHandle(writeEnd);
  std::string output;
  char chunk[512];
  DWORD got;
  while (started && ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
  CloseHandle(readEnd);
  if (!started) return "spawn failed";
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  for (size_t at; (at = output.find("\r\n")) != std::string::npos;) output.erase(at, 1);
  if (code != 0) output += "probe failed\n";
  return output;
}

TEST(SndfileSearch, ThePluginsOwnFolderComesLast) {
  // The plug-in with libsndfile-1.dll beside it, and without.
  EXPECT_EQ(ProbeFrom(PEXO_BARE_HOST_DIR, "..\\" PEXO_BESIDE_PLUGIN_DIR "\\sarnic_pexo.dll"),
            "result 1\nasked 8\nregistered pcmsrc\nregistered pcmsink\n"
            "result 1\nasked 8\nregistered pcmsrc\nregistered pcmsink\n");
  EXPECT_EQ(ProbeFrom(PEXO_BARE_HOST_DIR, "..\\" PEXO_ALONE_PLUGIN_DIR "\\sarnic_pexo.dll"),
            "result 0\nasked 8\nresult 0\nasked 8\n");
  // A libsndfile-1.dll that the ordinary search finds but cannot load is
  // not passed over for the one beside the plug-in.
  EXPECT_EQ(ProbeFrom(PEXO_UNLOADABLE_HOST_DIR, "..\\" PEXO_BESIDE_PLUGIN_DIR "\\sarnic_pexo.dll"),
            "result 0\nasked 8\nresult 0\nasked 8\n");
}

}  // namespace
