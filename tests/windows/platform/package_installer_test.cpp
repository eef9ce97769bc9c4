// The installer host on Windows (under wine): the file is checked through a
// handle that shares reading only, and it stays that way until the
// installer has been started.
#include <windows.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "package_installer.h"
#include "platform_test_files.h"

using namespace zorva::runner;
namespace fs = std::filesystem;

namespace {

// Makes two levels, so that a test can put a file in the parent, outside the folder it passes as
// the allowed one. Folders left from an earlier run are accepted.
fs::path tempFolder() {
  wchar_t buffer[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, buffer);
  fs::path dir = fs::path(buffer) / L"zorva-installer-test" / L"update";
  fs::create_directories(dir);
  return dir;
}

}  // namespace

TEST(PackageInstallerWin, TheFileIsHeldAgainstWritesAndDeletesUntilTheInstallerStarted) {
  const fs::path dir = tempFolder();
  const fs::path package = dir / L"ZorvaVPN-2.4.0--android-other--v240.apk";
  // The first four bytes are the signature of a zip entry, which an APK begins with.
  writeFile(package, std::string("PK\x03\x04", 4) + "payload");
  bool writeRefused = false, deleteRefused = false;
  std::string why;
  // The callback takes the place of the launch and runs while the package is still held, so its
  // attempts show what another process could do at that moment.
  const auto result = startPackageInstaller(package, dir, &why, [&](const fs::path& file) {
    // This open shares everything itself, so a refusal comes from the sharing mode of the handle
    // already open.
    HANDLE w = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    writeRefused = w == INVALID_HANDLE_VALUE;
    if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
    deleteRefused = !DeleteFileW(file.c_str());
    return true;
  });
  EXPECT_EQ(result, InstallerStart::started) << why;
  EXPECT_TRUE(writeRefused);
  EXPECT_TRUE(deleteRefused);
  // Released afterwards.
  EXPECT_TRUE(DeleteFileW(package.c_str()));
}

TEST(PackageInstallerWin, AFileThatFailsTheCheckNeverReachesTheInstaller) {
  const fs::path dir = tempFolder();
  // The files fail for different reasons: wrong first bytes, a place outside the folder, a name
  // without the "ZorvaVPN-" start, and no file at all.
  writeFile(dir / L"ZorvaVPN-bad.apk", "MZnot a zip");
  writeFile(dir.parent_path() / L"ZorvaVPN-outside.apk", std::string("PK\x03\x04", 4));
  writeFile(dir / L"other.apk", std::string("PK\x03\x04", 4));
  int launches = 0;
  for (const fs::path& file : {dir / L"ZorvaVPN-bad.apk", dir.parent_path() / L"ZorvaVPN-outside.apk",
                               dir / L"other.apk", dir / L"ZorvaVPN-missing.apk"}) {
    // The comma expression counts the launch and then reports success, so a file let through would
    // show both in the result and in the count.
    EXPECT_EQ(startPackageInstaller(file, dir, nullptr, [&](const fs::path&) { return ++launches, true; }),
              InstallerStart::failed);
  }
  EXPECT_EQ(launches, 0);
}
