// pexo-host: try the plug-in from a shell. Options before the command
// (--plugin, --ini) apply to it; the command does the rest. The program's
// entry, which hands over the arguments as UTF-8, is entry_*.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/commands.h"
#include "host/ini_path.h"
#include "host/plugin_library.h"

namespace pexo_host {
namespace {

// The head stops at "Options:" so that PrintUsage can add the two option lines whose defaults are
// filled in when the program runs.
const char kUsageHead[] =
    "Usage: pexo-host [--plugin FILE] [--ini FILE] COMMAND [ARGS...]\n"
    "\n"
    "A small host for the libsndfile plug-in: it loads the plug-in, reads\n"
    "files through its decoder and writes them through its writer, with the\n"
    "settings of its configuration panel.\n"
    "\n"
    "Commands:\n"
    "  info FILE...          what the plug-in tells about each file\n"
    "  convert IN... -o OUT | -d DIR   convert files through the plug-in\n"
    "  formats               the formats, encodings and byte orders on offer\n"
    "  defaults [...] | --show         set or show the stored writer defaults\n"
    "  demo                  write a test signal in several formats, read it back\n"
    "  panel                 choose the stored writer defaults in the plug-in's panel\n"
    "\n"
    "Options:\n";
const char kUsageTail[] =
    "  -h, --help      this help; 'pexo-host COMMAND --help' for a command's\n"
    "\n"
    "Exit status: 0 when everything succeeded, 1 when something failed,\n"
    "2 for a usage error, 128+N when stopped by signal N.\n";

void PrintUsage() {
  std::fputs(kUsageHead, stdout);
  // The plug-in name and the ini description come from kPluginFileName and kDefaultIniDescription,
  // so the help shows each platform's own defaults.
  std::printf("  --plugin FILE   the plug-in to load (default: %s beside pexo-host)\n", kPluginFileName);
  std::printf("  --ini FILE      the host's ini file (default: %s)\n", kDefaultIniDescription);
  std::fputs(kUsageTail, stdout);
}

// Takes "--name VALUE" or "--name=VALUE" at argv[*at]; false for another word.
bool TakeValue(int argc, char** argv, int* at, const char* name, std::string* value, bool* missing) {
  const char* word = argv[*at];
  size_t length = std::strlen(name);
  // This compares a prefix only. A word like "--plugins" passes here but is turned down below,
  // because the character after the name is neither '=' nor the end of the word.
  if (std::strncmp(word, name, length) != 0) return false;
  // "--ini=x" gives "x", and "--ini=" gives an empty value, which is accepted.
  if (word[length] == '=') {
    *value = word + length + 1;
    return true;
  }
  if (word[length] != '\0') return false;
  // The option is the last word. Returning true with missing set makes the caller report a missing
  // value rather than an unknown option.
  if (*at + 1 >= argc) {
    *missing = true;
    return true;
  }
  *value = argv[++*at];
  return true;
}

}  // namespace


int RunCommandLine(int argc, char** argv) {
  HostOptions options;
  int at = 1;
  // Options are read only while the words start with '-'. The first other word is the command, and
  // every later word, '-' or not, goes to it.
  for (; at < argc && argv[at][0] == '-'; ++at) {
    std::string word = argv[at];
    bool missing = false;
    // Help among the leading options prints the usage and exits with 0 straight away, before any
    // later options are checked.
    if (word == "-h" || word == "--help") {
      PrintUsage();
      return 0;
    }
    // --ini is tried only when the word is not --plugin; both calls share the one missing flag.
    if (TakeValue(argc, argv, &at, "--plugin", &options.plugin, &missing) ||
        TakeValue(argc, argv, &at, "--ini", &options.ini, &missing)) {
      if (missing) return UsageError("", "option '" + word + "' needs a value");
      continue;
    }
    return UsageError("", "unknown option '" + word + "'");
  }
  if (at >= argc) return UsageError("", "no command given");
  std::string command = argv[at];
  // The command receives its own name as words[0], as a program receives argv.
  int count = argc - at;
  char** words = argv + at;
  if (command == "info") return RunInfo(count, words, options);
  if (command == "convert") return RunConvert(count, words, options);
  if (command == "formats") return RunFormats(count, words, options);
  if (command == "defaults") return RunDefaults(count, words, options);
  if (command == "demo") return RunDemo(count, words, options);
  if (command == "panel") return RunPanel(count, words, options);
  // "help" as a command does the same as --help.
  if (command == "help") {
    PrintUsage();
    return 0;
  }
  return UsageError("", "unknown command '" + command + "'");
}

}  // namespace pexo_host
