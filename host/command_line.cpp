// The shared parts of the commands: option reading, messages, start-up and
// the strict value parsers.
#include "host/command_line.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/file_system.h"
#include "host/host_functions.h"
#include "host/ini_path.h"
#include "host/path_names.h"

namespace pexo_host {

// Takes the command's vector by value and appends the common options, so the command's own list
// must not end in a terminator of its own: getopt_long stops at the first all-null entry and would
// never see the common options after it.
std::vector<option> WithCommonOptions(std::vector<option> options) {
  options.push_back({"plugin", required_argument, nullptr, kOptionPlugin});
  options.push_back({"ini", required_argument, nullptr, kOptionIni});
  options.push_back({"help", no_argument, nullptr, kOptionHelp});
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// The codes start at 1000, above any short option letter. --help returns false here so that
// ReadOptions treats it together with -h.
bool TakeCommonOption(int code, HostOptions* options) {
  if (code == kOptionPlugin) {
    options->plugin = optarg;
    return true;
  }
  if (code == kOptionIni) {
    options->ini = optarg;
    return true;
  }
  return false;
}

int ReadOptions(int argc, char** argv, const CommandSyntax& syntax, HostOptions* options, const OptionTaker& take) {
  std::vector<option> longOptions = WithCommonOptions(syntax.longOptions);
  // The leading ':' makes getopt_long return ':' rather than '?' for a missing value, which
  // OptionProblem reports differently, and 'h' is always added; "j:" becomes ":j:h".
  const std::string shortOptions = std::string(":") + syntax.shortOptions + "h";
  optind = 0;  // a fresh scan, with GNU's reinitialisation
  opterr = 0;  // problems are reported here, as usage errors
  int code;
  while ((code = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) != -1) {
    if (TakeCommonOption(code, options)) continue;
    if (code == kOptionHelp || code == 'h') {
      std::fputs(syntax.usage, stdout);
      return 0;
    }
    std::string problem;
    // getopt's own errors, a command without a taker, and a taker that does not know the code all
    // give the generic message. A taker that knows the code but refuses its value gives its own
    // message just below.
    if (code == '?' || code == ':' || !take || !take(code, optarg, &problem)) {
      return UsageError(syntax.name, OptionProblem(code, argv));
    }
    if (!problem.empty()) return UsageError(syntax.name, problem);
  }
  return kReadOn;
}

int UsageError(const std::string& command, const std::string& message) {
  // Standard output is flushed first so that what the command already printed appears before the
  // error when both go to one terminal.
  std::fflush(stdout);
  std::string name = command.empty() ? "pexo-host" : "pexo-host " + command;
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), message.c_str(), name.c_str());
  return kExitUsage;
}

std::string OptionProblem(int code, char** argv) {
  // After getopt_long returns, optind is past the word just read, so argv[optind - 1] is the
  // offending word. An unknown short letter leaves optopt set ("-x" gives "unknown option '-x'").
  // When optopt is 0 the whole word is quoted instead.
  const char* given = optind > 0 ? argv[optind - 1] : "";
  if (code == ':') return std::string("option '") + given + "' needs a value";
  if (optopt != 0) return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
  return std::string("unknown option '") + given + "'";
}

void PrintError(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "pexo-host: %s\n", message.c_str());
  std::fflush(stderr);
}

bool StartHost(const HostOptions& options, unsigned needs, LoadedPlugin* plugin) {
  // The ini path is set before loading, so it holds even when the plug-in fails to load. The
  // checks short-circuit: RequireSource and RequireSink run only for the bits set in needs, and
  // only the first failure's error is printed.
  SetIniPath(options.ini.empty() ? DefaultIniPath() : options.ini);
  std::string error;
  if (!LoadPlugin(options.plugin.empty() ? DefaultPluginPath() : options.plugin, plugin, &error) ||
      ((needs & kNeedSource) != 0 && !plugin->RequireSource(&error)) ||
      ((needs & kNeedSink) != 0 && !plugin->RequireSink(&error))) {
    PrintError(error);
    return false;
  }
  return true;
}

std::string NameForPlugin(const std::string& path) {
  constexpr size_t kShortestName = 5;  // the plug-in's minimum
  // An empty path and any path of five or more characters go through unchanged.
  if (path.empty() || path.size() >= kShortestName) return path;
  std::string name = AbsolutePath(path);
  // Still short ("/x", or the current folder is "/"): "/./x" means the same,
  // as "././x" does for a relative name.
  const std::string same = std::string(".") + NativeSeparator();
  while (name.size() < kShortestName) name.insert(PathRootLength(name), same);
  return name;
}

bool ParseQuality(const char* text, double* quality) {
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text, &end);
  // errno catches overflow and underflow ("1e-400"). The negated range test also rejects NaN,
  // since NaN fails both comparisons. Trailing text such as "0.5x" leaves end short of the
  // terminator.
  if (end == text || *end != '\0' || errno != 0 || !(value >= 0.0 && value <= 1.0)) return false;
  *quality = value;
  return true;
}

bool ParseCount(const char* text, int* count) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // Base 10 makes "010" ten. The range 1 to kMaxJobs is checked on the long, before the cast, so
  // the cast cannot truncate.
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > kMaxJobs) return false;
  *count = static_cast<int>(value);
  return true;
}

}  // namespace pexo_host
