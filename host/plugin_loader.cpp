// The plug-in loader and the host's registration mechanism.
#include "host/plugin_loader.h"

#include <cstring>

#include "host/host_functions.h"
#include "host/plugin_library.h"

namespace pexo_host {
namespace {

// What registerItem received during the entry.
const SourceRegistration* registeredSource = nullptr;
// Set only by RegisterItem while the plug-in's entry runs, and reset before each entry so that a
// previous load's records are not taken up.
const SinkRegistration* registeredSink = nullptr;

// Returns 1 when the key is taken and 0 otherwise; a key registered twice keeps its last record.
int RegisterItem(const char* key, void* record) {
  if (key == nullptr || record == nullptr) return 0;
  if (std::strcmp(key, "pcmsrc") == 0) {
    registeredSource = static_cast<const SourceRegistration*>(record);
    return 1;
  }
  if (std::strcmp(key, "pcmsink") == 0) {
    registeredSink = static_cast<const SinkRegistration*>(record);
    return 1;
  }
  return 0;  // a service this host does not use
}

// Checks only the functions that the callers of LoadedPlugin call through.
bool Complete(const SourceRegistration* source) {
  return source->makeFromTypeTag != nullptr && source->makeFromFile != nullptr &&
         source->listExtensions != nullptr;
}
bool Complete(const SinkRegistration* sink) {
  return sink->typeTagAndLabel != nullptr && sink->extensionFor != nullptr &&
         sink->openConfigPanel != nullptr && sink->makeSink != nullptr;
}

}  // namespace

bool LoadedPlugin::RequireSource(std::string* error) const {
  if (source != nullptr) return true;
  *error = "the plug-in " + path + " offers no complete file reader (pcmsrc)";
  return false;
}

bool LoadedPlugin::RequireSink(std::string* error) const {
  if (sink != nullptr) return true;
  *error = "the plug-in " + path + " offers no complete file writer (pcmsink)";
  return false;
}

std::string DefaultPluginPath() { return ExecutableFolder() + kPluginFileName; }

bool LoadPlugin(const std::string& path, LoadedPlugin* plugin, std::string* error) {
  std::string reason;
  void* library = OpenPluginLibrary(path, &reason);
  if (library == nullptr) {
    *error = "cannot load plug-in " + path + ": " + reason;
    return false;
  }
  void* entryAddress = FindPluginSymbol(library, "SarnicPluginEntry");
  if (entryAddress == nullptr) {
    *error = path + " is not a plug-in: it exports no SarnicPluginEntry";
    return false;
  }
  SarnicPluginEntryFn entry;
  static_assert(sizeof entry == sizeof entryAddress, "function and data pointers differ in size");
  // A data pointer cannot be cast straight to a function pointer, so its bytes are copied; the
  // static_assert makes sure the sizes match.
  std::memcpy(&entry, &entryAddress, sizeof entry);

  PluginHostInfo info{};
  info.hostVersion = kHostInterfaceVersion;
  info.registerItem = &RegisterItem;
  info.getApiFunction = &GetApiFunction;
  registeredSource = nullptr;
  registeredSink = nullptr;
  // The module handle is the loader's handle of the library.
  int started = entry(static_cast<HINSTANCE>(library), &info);
  if (started == 0) {
    *error = "the plug-in " + path + " declined to start (is libsndfile installed?)";
    return false;
  }
  plugin->library = library;
  plugin->path = path;
  // An incomplete record becomes null, so RequireSource and RequireSink report it as missing.
  plugin->source = registeredSource != nullptr && Complete(registeredSource) ? registeredSource : nullptr;
  plugin->sink = registeredSink != nullptr && Complete(registeredSink) ? registeredSink : nullptr;
  return true;
}

}  // namespace pexo_host
