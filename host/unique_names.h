// Windows only: short random words for names that must not exist yet
// (temporary files and folders), each tried with an exclusive create.
#pragma once

#include <string>

namespace pexo_host {

// Six characters of [0-9a-z], different at every call.
std::string UniqueWord();

}  // namespace pexo_host
