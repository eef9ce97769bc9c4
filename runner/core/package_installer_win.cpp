// Plain Win32: the package is opened with read sharing only (no write, no
// delete), checked through that handle, and the installer is started with
// ShellExecuteExW while the handle is held.
#include <windows.h>
#include <shellapi.h>

#include "package_installer.h"

namespace zorva::runner {

namespace {

// True means that the shell accepted the start, not that the installation finished. With
// SEE_MASK_FLAG_NO_UI a failure shows no error box and is only returned.
bool shellStart(const std::filesystem::path& file) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  // Kept in a variable because lpFile merely points at the text, which must outlive the
  // ShellExecuteExW call.
  const std::wstring path = file.wstring();
  info.lpFile = path.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return false;
  // SEE_MASK_NOCLOSEPROCESS leaves the process handle to the caller, but it can be null even after
  // a successful start.
  if (info.hProcess) CloseHandle(info.hProcess);
  return true;
}

}  // namespace

InstallerStart startPackageInstaller(const std::filesystem::path& file, const std::filesystem::path& updateDir,
                                     std::string* why, const std::function<bool(const std::filesystem::path&)>& launch) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return InstallerStart::failed;
  };
  if (auto problem = packagePathProblem(file, updateDir); !problem.empty()) {
    if (why) *why = problem;
    return InstallerStart::failed;
  }
  // Read sharing lets the installer open the file while it is held here.
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of following it to its target.
  HANDLE held = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (held == INVALID_HANDLE_VALUE) return fail("the package cannot be opened");
  LARGE_INTEGER size{};
  char head[2] = {};
  DWORD got = 0;
  // A file of one byte still reads successfully, with `got` at 1; hasZipSignature then refuses it
  // for its length.
  const bool readable = GetFileType(held) == FILE_TYPE_DISK && GetFileSizeEx(held, &size) && size.QuadPart > 0 &&
                        static_cast<std::uintmax_t>(size.QuadPart) <= kMaxInstallerPackageBytes &&
                        ReadFile(held, head, 2, &got, nullptr) && hasZipSignature(head, got);
  bool started = false;
  if (readable) started = launch ? launch(file) : shellStart(file);
  CloseHandle(held);
  if (!readable) return fail("the package is not a valid archive");
  if (!started) return fail("the installer did not start");
  return InstallerStart::started;
}

}  // namespace zorva::runner
