// pexo-host panel: the plug-in's configuration panel in a window of its
// own, for a person to choose the stored writer defaults with.
#include <cstdio>
#include <string>
#include <vector>

#include "host/cleanup.h"
#include "host/commands.h"
#include "host/config_choice.h"
#include "host/host_functions.h"
#include "host/panel_driver.h"
#include "host/panel_window.h"
#include "host/stored_defaults.h"

namespace pexo_host {
namespace {

const char kPanelUsage[] =
    "Usage: pexo-host panel [--plugin FILE] [--ini FILE]\n"
    "\n"
    "Shows the plug-in's configuration panel in a window, starting from the\n"
    "stored writer defaults (else the built-in default). OK, Enter or closing\n"
    "the window stores what the panel shows in the host's ini file, as\n"
    "'pexo-host defaults' does, and prints it; Cancel or Esc leaves the file as\n"
    "it was. The window needs a desktop: it is offered on Windows.\n";

}  // namespace

int RunPanel(int argc, char** argv, HostOptions options) {
  const CommandSyntax syntax{"panel", kPanelUsage, "", {}};
  int read = ReadOptions(argc, argv, syntax, &options);
  if (read != kReadOn) return read;
  if (optind < argc) return UsageError("panel", std::string("unexpected argument '") + argv[optind] + "'");

  LoadedPlugin plugin;
  if (!StartHost(options, kNeedSink, &plugin)) return 1;
  std::vector<unsigned char> block;
  std::string error;
  const WindowChoice choice = ChooseInWindow(plugin.sink, &block, &error);
  if (choice == WindowChoice::kFailed) {
    PrintError(error);
    return 1;
  }
  if (choice == WindowChoice::kCancelled) {
    std::printf("cancelled; nothing stored in %s\n", IniPath().c_str());
    return 0;
  }
  InstallCleanupHandlers();  // no half-written ini file on a stop
  if (!WriteStoredDefaults(IniPath(), block, &error)) {
    PrintError(error);
    return 1;
  }
  // What a panel opened now starts with: what was stored.
  PanelDriver panel;
  if (!panel.OpenOnDefaults(plugin.sink, &error)) {
    PrintError(error);
    return 1;
  }
  std::fflush(stdout);
  std::printf("stored in %s:\n", IniPath().c_str());
  PrintPanelSettings(panel);
  return 0;
}

}  // namespace pexo_host
