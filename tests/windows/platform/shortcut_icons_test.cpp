// Shortcut re-pointing against the shell folders and the shell links of the
// prefix: what the program writes is read back from the files.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shortcut_icons.h"
#include "platform_test_files.h"

using namespace zorva::runner;
namespace fs = std::filesystem;

namespace {

// The flag creates the folder when it is missing, so a link can be saved there at once.
std::wstring folder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return buffer;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// which matches none of the icon contents.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sets the target and icon on a shell link object, then saves it through the same object's
// IPersistFile interface. COM has to be initialised on the calling thread, which SetUp does.
void createShortcut(const fs::path& link, const fs::path& target, const fs::path& icon) {
  IShellLinkW* shell = nullptr;
  ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                            reinterpret_cast<void**>(&shell)));
  shell->SetPath(target.c_str());
  shell->SetIconLocation(icon.c_str(), 0);
  IPersistFile* file = nullptr;
  ASSERT_HRESULT_SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  EXPECT_HRESULT_SUCCEEDED(file->Save(link.c_str(), TRUE));
  file->Release();
  shell->Release();
}

// Reads the icon path back from the saved file. It gives "?" when no link object can be made and
// an empty string when the file does not load, so neither passes for an expected path.
std::wstring iconOf(const fs::path& link) {
  IShellLinkW* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell))))
    return L"?";
  IPersistFile* file = nullptr;
  shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  wchar_t icon[MAX_PATH] = {};
  int index = -1;
  if (SUCCEEDED(file->Load(link.c_str(), STGM_READ))) shell->GetIconLocation(icon, MAX_PATH, &index);
  file->Release();
  shell->Release();
  return icon;
}

// Builds a small installation in the temporary folder, while the links go into the user's real
// shell folders. That is why the installation can be removed whole, but links only one by one.
class ShortcutIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    install_ = fs::path(temp) / L"zorva-install";
    fs::create_directories(install_);
    program_ = install_ / L"ZorvaVPN.exe";
    // The files hold just enough to exist. The two icons differ in their text, so a test can tell
    // which one was copied.
    writeFile(program_, "MZ");
    writeFile(install_ / L"app_icon.ico", "default icon");
    writeFile(install_ / L"app_icon_vip.ico", "vip icon");
    pinned_ =
        fs::path(folder(CSIDL_APPDATA)) / L"Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";
    fs::create_directories(pinned_);
  }
  void TearDown() override {
    // With an error code the removals do not throw when a file is already gone, and the remaining
    // cleanup still runs.
    std::error_code ignored;
    for (const fs::path& p : created_) fs::remove(p, ignored);
    fs::remove_all(install_, ignored);
    CoUninitialize();
  }
  // Tests call this before they create the link, so a test that stops halfway still has its links
  // removed.
  fs::path track(fs::path p) {
    created_.push_back(p);
    return p;
  }

  fs::path install_, program_, pinned_;
  std::vector<fs::path> created_;
};

TEST_F(ShortcutIconsTest, IconCopyLivesInTheCompanyFolderOfRoamingAppData) {
  const fs::path copy = appIconCopyPath();
  EXPECT_EQ(copy,
            fs::path(folder(CSIDL_APPDATA)) / L"Zorva Labs, LLC" / L"ZorvaVPN" / L"icons" / L"app_icon.ico");
  // The folder has to exist once the path is known, so that the icon can be written there.
  EXPECT_TRUE(fs::is_directory(copy.parent_path()));
}

TEST_F(ShortcutIconsTest, CandidatesAreTheFiveShellFoldersThenThePinnedLinks) {
  const fs::path pinned = track(pinned_ / L"ZorvaVPN pinned.lnk");
  createShortcut(pinned, program_, program_);
  const std::vector<fs::path> list = collectShortcutCandidates();
  std::vector<fs::path> expected;
  // The order matters, as the first five entries are compared one by one. These links are not
  // created here: the places are listed whether or not a link exists there.
  for (int csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_PROGRAMS, CSIDL_DESKTOPDIRECTORY,
                    CSIDL_PROGRAMS, CSIDL_STARTUP}) {
    expected.push_back(fs::path(folder(csidl)) / L"ZorvaVPN.lnk");
  }
  // Stops the test before begin() + 5 could run past the end of a shorter list. At least six
  // entries are needed, five folders and one pinned link.
  ASSERT_GE(list.size(), expected.size() + 1);
  EXPECT_EQ(std::vector<fs::path>(list.begin(), list.begin() + 5), expected);
  // The taskbar folder may hold other links as well, so the position of this one is left open.
  EXPECT_THAT(list, ::testing::Contains(pinned));
}

TEST_F(ShortcutIconsTest, OnlyLinksToThisProgramAreRepointedAtTheFreshCopy) {
  const fs::path desktop = track(fs::path(folder(CSIDL_DESKTOPDIRECTORY)) / L"ZorvaVPN.lnk");
  const fs::path pinnedOurs = track(pinned_ / L"ZorvaVPN.lnk");
  // The link to another program lies in the same folder as ours, so only its target can tell them
  // apart.
  const fs::path pinnedOther = track(pinned_ / L"Other.lnk");
  const fs::path other = install_ / L"Other.exe";
  writeFile(other, "MZ");
  createShortcut(desktop, program_, program_);
  createShortcut(pinnedOurs, program_, program_);
  createShortcut(pinnedOther, other, other);

  updateShortcutIcons(kIconVip, program_);

  const fs::path copy = appIconCopyPath();
  EXPECT_EQ(readFile(copy), "vip icon");
  // The link now names the copy and no longer the program file it was created with.
  EXPECT_EQ(fs::path(iconOf(desktop)), copy);
  EXPECT_EQ(fs::path(iconOf(pinnedOurs)), copy);
  EXPECT_EQ(fs::path(iconOf(pinnedOther)), other);

  // The second call replaces the contents of the same copy, so links already pointing there need
  // no new path.
  updateShortcutIcons(kIconDefault, program_);
  EXPECT_EQ(readFile(copy), "default icon");
}

TEST_F(ShortcutIconsTest, MissingIconFileChangesNoLink) {
  const fs::path desktop = track(fs::path(folder(CSIDL_DESKTOPDIRECTORY)) / L"ZorvaVPN.lnk");
  createShortcut(desktop, program_, program_);
  updateShortcutIcons(kIconSvip, program_);  // app_icon_svip.ico is not installed
  // With no icon to copy, the link must keep the program file as its icon and not point at a stale
  // or missing copy.
  EXPECT_EQ(fs::path(iconOf(desktop)), program_);
}

}  // namespace
