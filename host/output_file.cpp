// The checks made before an output is written.
#include "host/output_file.h"

#include "host/file_system.h"
#include "host/path_names.h"

namespace pexo_host {

std::string CheckFolder(const std::string& folder) {
  // Inspect follows links, so a link to a folder is accepted as a folder.
  PathInfo info = Inspect(folder);
  if (!info.exists) return folder + ": no such folder";
  if (!info.folder) return folder + ": not a folder";
  return "";
}

std::string CheckOutput(const std::string& output, const std::vector<std::string>& inputs, bool replace) {
  // The folder that is to hold the output must exist; it is checked before the output's own name.
  const std::string folder = FolderOf(output);
  PathInfo info = Inspect(folder);
  if (!info.exists) return "folder " + folder + " does not exist";
  if (!info.folder) return folder + " is not a folder";
  const NameKind kind = KindOfName(output);
  // Nothing is at that name, so nothing can be lost by writing there.
  if (kind == NameKind::kMissing) return "";
  // The input check comes before the folder and --force checks, so writing over an input is
  // refused even when replace is set. SameFile follows links, so an output name that links to an
  // input is caught too.
  for (const std::string& input : inputs) {
    if (SameFile(output, input)) return "refusing to write over the input file " + input;
  }
  if (kind == NameKind::kFolder) return output + " is a folder";
  if (!replace) return output + " exists (--force replaces it)";
  return "";
}

}  // namespace pexo_host
