// The platform's side of loading the plug-in: a library by file name, a
// name in it, and the folder of the running program (where the plug-in is
// looked for by default, and what GetExePath answers).
#pragma once

#include <string>

namespace pexo_host {

// "sarnic_pexo.so", "sarnic_pexo.dll": the plug-in's file name here.
extern const char kPluginFileName[];

// The loaded library, or null and the loader's reason.
void* OpenPluginLibrary(const std::string& path, std::string* reason);
// The address of name in the library, or null.
void* FindPluginSymbol(void* library, const char* name);
// The running program's folder with a separator at its end ("./" when it
// cannot be found).
std::string ExecutableFolder();

}  // namespace pexo_host
