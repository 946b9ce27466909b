// Writing and reading the stored defaults through the profile functions
// (on Windows kernel32's wide-character ones, as the plug-in reads them).
#include "host/stored_defaults.h"

#include "abi/sink_config.h"
#include "host/cleanup.h"
#include "host/file_system.h"
#include "host/path_names.h"
#include "platform/profile_names.h"

namespace pexo_host {
namespace {

constexpr int kLargestBlock = 1 << 16;

}  // namespace

bool WriteStoredDefaults(const std::string& path, const std::vector<unsigned char>& block, std::string* error) {
  if (!MakeFolders(FolderOf(path), error)) return false;
  // Should the second write fail, the size and the value disagree, which
  // the reader takes as no defaults at all.
  // Each write streams the ini into a temporary beside it and renames that
  // into place; the profile functions know nothing of the host's cleanup,
  // so a stop waits until both writes are done and no temporary can
  // outlive the run.
  const std::string size = std::to_string(block.size());
  StopsHeld hold;
  ClearSystemError();
  bool written = WriteProfileStruct(kSinkDefaultsSection, kSinkDefaultsBlockKey, block.data(),
                                    static_cast<UINT>(block.size()), path.c_str()) &&
                 WriteProfileText(kSinkDefaultsSection, kSinkDefaultsSizeKey, size.c_str(), path.c_str());
  if (!written) {
    const std::string cause = LastSystemError();
    *error = "cannot write " + path + (cause.empty() ? std::string() : ": " + cause);
  }
  return written;
}

StoredDefaults ReadStoredDefaults(const std::string& path) {
  StoredDefaults stored;
  stored.size = static_cast<int>(ReadProfileInt(kSinkDefaultsSection, kSinkDefaultsSizeKey, 0, path.c_str()));
  if (stored.size < 1 || stored.size > kLargestBlock) return stored;
  std::vector<unsigned char> block(static_cast<size_t>(stored.size));
  if (ReadProfileStruct(kSinkDefaultsSection, kSinkDefaultsBlockKey, block.data(), static_cast<UINT>(block.size()),
                        path.c_str())) {
    stored.valid = true;
    stored.block = std::move(block);
  }
  return stored;
}

}  // namespace pexo_host
