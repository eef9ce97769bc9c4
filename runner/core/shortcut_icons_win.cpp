// Shell links of this program get the per-user icon copy as their icon.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <string>

#include "shortcut_icons.h"

namespace zorva::runner {

namespace fs = std::filesystem;

namespace {

// The path buffers below have this size with the terminator included, so the longest usable path
// is 259 characters.
constexpr DWORD kMaxPathChars = MAX_PATH;  // 260

// An unresolved folder gives an empty string, which the callers take as "skip this place".
std::wstring shellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

// Makes one level only, since CreateDirectoryW fails when the parent is missing. A directory that
// already exists counts as success; a plain file of that name does not.
bool createDirectory(const std::wstring& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return true;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool fileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void appendPinnedShortcuts(const std::wstring& folder, std::vector<fs::path>& list) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((folder + L"\\*.lnk").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // A folder whose name ends in .lnk matches the pattern too and is left out.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      list.emplace_back(folder + L"\\" + data.cFileName);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

// On failure `out` keeps its old value.
bool fullPath(const std::wstring& path, std::wstring& out) {
  wchar_t buffer[MAX_PATH] = {};
  DWORD length = GetFullPathNameW(path.c_str(), kMaxPathChars, buffer, nullptr);
  // On success the length excludes the terminator; for a buffer that is too small it is the size
  // needed, terminator included. A 259-character path returns 259 and passes, while one of 260
  // returns 261 and is refused.
  if (length < 1 || length > kMaxPathChars - 1) return false;
  out.assign(buffer, length);
  return true;
}

// Needs COM initialised on the calling thread. Any failure leaves the link file as it was, and the
// caller goes on with the next one.
void repointShortcutIcon(const std::wstring& shortcut, const std::wstring& programPath,
                         const std::wstring& iconCopy) {
  if (!fileExists(shortcut)) return;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return;
  }
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    link->Release();
    return;
  }
  if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READWRITE))) {
    wchar_t target[MAX_PATH] = {};
    WIN32_FIND_DATAW data{};
    std::wstring targetFull;
    std::wstring programFull;
    // Only links that start this program are changed, because the pinned list also holds other
    // programs' links. Both paths are made absolute and compared without regard to case, so
    // spelling differences don't hide a match.
    if (SUCCEEDED(link->GetPath(target, MAX_PATH, &data, SLGP_RAWPATH)) && fullPath(target, targetFull) &&
        fullPath(programPath, programFull) &&
        CompareStringOrdinal(targetFull.c_str(), -1, programFull.c_str(), -1, TRUE) == CSTR_EQUAL) {
      // SetIconLocation changes only the loaded object; Save writes it back to the .lnk file.
      // Index 0 is the first icon in the copy.
      if (SUCCEEDED(link->SetIconLocation(iconCopy.c_str(), 0))) file->Save(shortcut.c_str(), TRUE);
    }
  }
  file->Release();
  link->Release();
}

void notifyFolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return;
  std::wstring folder = path.substr(0, slash);
  if (!folder.empty()) SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHW, folder.c_str(), nullptr);
}

// The copy has the same path whichever icon it holds, so a link's icon location may not change at
// all between two icons. These notices tell the shell to look again.
void notifyShellOfIconChange(const std::wstring& iconCopy, const std::vector<fs::path>& candidates) {
  SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHW, iconCopy.c_str(), nullptr);
  notifyFolderOf(iconCopy);
  for (const fs::path& candidate : candidates) {
    const std::wstring path = candidate.wstring();
    if (!fileExists(path)) continue;
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHW, path.c_str(), nullptr);
    notifyFolderOf(path);
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// The icon file is looked for beside the program, and an earlier copy is overwritten. `copy` is
// set only on success.
bool copyAppIconFile(int iconId, const std::wstring& programPath, std::wstring& copy) {
  const fs::path destination = appIconCopyPath();
  if (destination.empty()) return false;
  size_t slash = programPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  std::string name = appIconFileName(iconId);
  // Keeping slash + 1 characters keeps the separator: in "C:\app\run.exe" the slash is at 6, so
  // the folder part is "C:\app\".
  std::wstring source = programPath.substr(0, slash + 1) + std::wstring(name.begin(), name.end());
  if (!CopyFileW(source.c_str(), destination.c_str(), FALSE)) return false;
  copy = destination.wstring();
  return true;
}

}  // namespace

fs::path currentProgramPath() {
  wchar_t buffer[MAX_PATH] = {};
  DWORD length = GetModuleFileNameW(nullptr, buffer, kMaxPathChars);
  // A path that doesn't fit is cut and the buffer size returned, so 260 means an incomplete path.
  if (length == 0 || length >= kMaxPathChars) return {};
  return fs::path(std::wstring(buffer, length));
}

// Also creates the folders on the way, so the result can be written to at once; empty if one can't
// be made.
fs::path appIconCopyPath() {
  std::wstring path = shellFolder(CSIDL_APPDATA);
  if (path.empty()) return {};
  for (const wchar_t* part : {L"\\Zorva Labs, LLC", L"\\ZorvaVPN", L"\\icons"}) {
    path += part;
    if (!createDirectory(path)) return {};
  }
  return fs::path(path + L"\\app_icon.ico");
}

// The fixed names are listed whether or not the links exist; the functions that use the list check
// that themselves.
std::vector<fs::path> collectShortcutCandidates() {
  std::vector<fs::path> list;
  for (int csidl : {CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_PROGRAMS, CSIDL_DESKTOPDIRECTORY,
                    CSIDL_PROGRAMS, CSIDL_STARTUP}) {
    std::wstring folder = shellFolder(csidl);
    if (!folder.empty()) list.emplace_back(folder + L"\\ZorvaVPN.lnk");
  }
  std::wstring appData = shellFolder(CSIDL_APPDATA);
  if (!appData.empty()) {
    appendPinnedShortcuts(appData + L"\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar",
                          list);
  }
  return list;
}

void updateShortcutIcons(int iconId, const fs::path& programPath) {
  const std::wstring program = programPath.wstring();
  if (program.empty() || program.size() >= kMaxPathChars) return;
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // RPC_E_CHANGED_MODE means the thread already runs COM in another mode, which will do here.
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return;
  std::wstring copy;
  if (copyAppIconFile(iconId, program, copy)) {
    const std::vector<fs::path> candidates = collectShortcutCandidates();
    for (const fs::path& candidate : candidates) repointShortcutIcon(candidate.wstring(), program, copy);
    notifyShellOfIconChange(copy, candidates);
  }
  // Balances only a successful CoInitializeEx, S_FALSE included; after RPC_E_CHANGED_MODE it would
  // take away a reference held by someone else.
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace zorva::runner
