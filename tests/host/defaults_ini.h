// The hand-written ini file of the defaults tests, before and after
// "pexo-host defaults --format flac --encoding 'Signed 24 bit PCM'
// --quality 0.8" stored the writer's defaults in it.
#pragma once

#include <string>

namespace host_test {

extern const char kHandWrittenIni[];
std::string HandWrittenIniWithDefaults();

}  // namespace host_test
