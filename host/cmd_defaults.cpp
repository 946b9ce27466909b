// pexo-host defaults: set or show the writer's stored defaults in the host's
// ini file, which the panel (and so convert) starts from.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "abi/sink_config.h"
#include "host/cleanup.h"
#include "host/commands.h"
#include "host/config_choice.h"
#include "host/host_functions.h"
#include "host/panel_driver.h"
#include "host/panel_options.h"
#include "host/stored_defaults.h"

namespace pexo_host {
namespace {

const char kDefaultsUsage[] =
    "Usage: pexo-host defaults [--format EXT] [--encoding NAME] [--byte-order ORDER]\n"
    "                          [--quality Q] [--plugin FILE] [--ini FILE]\n"
    "       pexo-host defaults --show [--plugin FILE] [--ini FILE]\n"
    "\n"
    "Stores the writer's default settings in the host's ini file (section\n"
    "\"libsndfile sink defaults\"); the configuration panel, and so 'convert',\n"
    "starts from them. The options change the settings the panel shows now\n"
    "(stored or built-in), as in 'convert'. The rest of the ini file is kept.\n"
    "--show prints what is stored and what the panel makes of it.\n"
    "\n"
    "The quality means, per encoding:\n"
    "  FLAC    compression, backwards: 1.0 is the fastest and largest file, 0.0\n"
    "          the smallest (libsndfile sets the compression level to 1 - quality)\n"
    "  Vorbis  sound quality, 1.0 the best and largest\n"
    "  Opus    bit rate, 1.0 the highest\n"
    "  MP3     sound quality, 1.0 the best (libsndfile refuses 0.0)\n"
    "  others  not used\n";

// A long-only option code; 1 is not one of the short option letters "".
enum DefaultsOption { kShow = 1 };

// Prints the ini path and one of four states of the stored block (none, unreadable, not a writer
// block, or its format word and quality), then the panel's starting settings; returns 1 only when
// the panel cannot be opened.
int Show(const LoadedPlugin& plugin) {
  StoredDefaults stored = ReadStoredDefaults(IniPath());
  std::printf("ini file: %s\n", IniPath().c_str());
  // Size 0 is tested before validity, so a missing entry is reported as none rather than as
  // unreadable.
  if (stored.size == 0) {
    std::printf("no stored defaults\n");
  } else if (!stored.valid) {
    std::printf("default_size=%d, but \"default\" does not read back at that size (missing, wrong digits or checksum)\n",
                stored.size);
  } else if (!HasSinkTag(stored.block.data(), stored.size, kSinkConfigBlockSize)) {
    std::printf("default_size=%d, but the stored block is not a complete writer block\n", stored.size);
  } else {
    SinkConfigBlock block;
    // Reached only after HasSinkTag accepted the stored bytes; copying into a SinkConfigBlock
    // reads its fields without casting the byte vector.
    std::memcpy(&block, stored.block.data(), sizeof block);
    std::printf("default_size=%d, format word 0x%08x, quality %.2f\n", stored.size,
                static_cast<unsigned>(block.formatWord), static_cast<double>(block.quality));
  }
  std::string error;
  PanelDriver panel;
  if (!panel.OpenOnDefaults(plugin.sink, &error)) {
    PrintError(error);
    return 1;
  }
  std::fflush(stdout);
  std::printf("the panel starts with:\n");
  PrintPanelSettings(panel);
  return 0;
}

}  // namespace

int RunDefaults(int argc, char** argv, HostOptions options) {
  CommandSyntax syntax{"defaults", kDefaultsUsage, "", {{"show", no_argument, nullptr, kShow}}};
  AddPanelOptions(&syntax.longOptions);
  ConfigRequest request;
  bool show = false, change = false;
  // --show is handled here; every other code goes to TakePanelOption, and change stays true once
  // any panel setting has been taken.
  int read = ReadOptions(argc, argv, syntax, &options, [&](int code, const char* value, std::string* problem) {
    if (code == kShow) {
      show = true;
      return true;
    }
    bool taken = TakePanelOption(code, value, &request, problem);
    change = change || taken;
    return taken;
  });
  if (read != kReadOn) return read;
  // Leftover operands are refused; defaults takes options only.
  if (optind < argc) return UsageError("defaults", std::string("unexpected argument '") + argv[optind] + "'");
  // Exactly one mode: --show alone, or at least one setting.
  if (show && change) return UsageError("defaults", "--show takes no other settings");
  if (!show && !change) return UsageError("defaults", "nothing to set; give a setting, or --show");

  LoadedPlugin plugin;
  if (!StartHost(options, kNeedSink, &plugin)) return 1;
  // Showing only reads the ini file, so it returns before cleanup handlers are installed.
  if (show) return Show(plugin);
  InstallCleanupHandlers();  // no half-written ini file on a signal

  std::string error;
  PanelDriver panel;
  if (!panel.OpenOnDefaults(plugin.sink, &error)) {
    PrintError(error);
    return 1;
  }
  // The request changes whatever the panel opened on (stored or built-in); a choice it does not
  // offer is a usage error.
  if (!ApplyRequest(panel, request, &error)) return UsageError("defaults", error);
  std::vector<unsigned char> block;
  // The block is written only if QueryBlock succeeded; either failure prints its reason and gives
  // exit status 1.
  if (!QueryBlock(panel, &block, &error) || !WriteStoredDefaults(IniPath(), block, &error)) {
    PrintError(error);
    return 1;
  }
  std::fflush(stdout);
  // The confirmation names the ini path and lists what the panel now shows.
  std::printf("stored in %s:\n", IniPath().c_str());
  PrintPanelSettings(panel);
  return 0;
}

}  // namespace pexo_host
