/*
 * Checks a package's folder, name and first bytes for the platform code that starts the installer.
 */
#include "package_installer.h"

#include <system_error>

namespace zorva::runner {

std::string packagePathProblem(const std::filesystem::path& file, const std::filesystem::path& updateDir) {
  std::error_code ec;
  const auto dir = std::filesystem::weakly_canonical(updateDir, ec);
  if (ec || dir.empty()) return "the update folder is not available";
  const auto canonical = std::filesystem::weakly_canonical(file, ec);
  if (ec) return "the package path cannot be resolved";
  // Both sides are resolved first, so ".." and links cannot hide another folder; subfolders are
  // refused too.
  if (canonical.parent_path() != dir) return "the package is not in the update folder";
  const std::string name = canonical.filename().string();
  const std::string prefix = "ZorvaVPN-";
  const std::string suffix = ".apk";
  // Something must stand between prefix and suffix: "ZorvaVPN-.apk" has 13 characters (9 + 4) and
  // fails, "ZorvaVPN-1.apk" has 14 and passes.
  if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "the package name is not allowed";
  return {};
}

bool hasZipSignature(const char* head, std::size_t length) { return length >= 2 && head[0] == 'P' && head[1] == 'K'; }

}  // namespace zorva::runner
