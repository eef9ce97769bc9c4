#pragma once
// Hands a downloaded update package to the system's installer. Qt-free, so
// the Windows form compiles (and runs under wine) on its own. The file is
// checked again here: inside the update folder, named "ZorvaVPN-*.apk", at
// most 512 MiB, and a ZIP ("PK") at its start. It is held open without write
// or delete sharing from that check until the installer has started, so
// nothing can swap it in between.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zorva::runner {

enum class InstallerStart { started, permissionSettingsOpened, failed };

inline constexpr std::uintmax_t kMaxInstallerPackageBytes = 512ull * 1024 * 1024;

// Why `file` may not be handed over (empty when it may): name and folder only.
std::string packagePathProblem(const std::filesystem::path& file, const std::filesystem::path& updateDir);
// Whether the first two bytes are "PK".
bool hasZipSignature(const char* head, std::size_t length);

// Starts the installer while the file is held. `launch` replaces the real
// start (tests); it runs while the hold is in place and answers whether the
// installer started.
InstallerStart startPackageInstaller(const std::filesystem::path& file, const std::filesystem::path& updateDir,
                                     std::string* why = nullptr,
                                     const std::function<bool(const std::filesystem::path&)>& launch = {});

}  // namespace zorva::runner
