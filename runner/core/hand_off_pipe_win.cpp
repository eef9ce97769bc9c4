/*
 * Guards both ends of the hand-off on Windows. The running instance holds the pipe's name through
 * reserve() until release(); a later start passes its connected pipe to isTrustedHandOffServer(),
 * which finds the server's process and compares its program file and user with its own. Any query
 * that fails gives a refusal.
 */
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "hand_off_pipe.h"

namespace zorva::runner {

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h) CloseHandle(h);
  }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The size goes in as the buffer's capacity and comes back as the path's length, to which the
// string is cut.
std::wstring imagePath(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &size)) return {};
  path.resize(size);
  return path;
}

std::vector<unsigned char> userOf(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  OwnedHandle token(raw);
  DWORD size = 0;
  // This first call has no buffer and only reports the size needed.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
  // The SID pointer inside TOKEN_USER points into this same buffer, so the buffer must live as
  // long as the SID is used.
  return buffer;
}

bool sameUser(HANDLE a, HANDLE b) {
  auto ua = userOf(a);
  auto ub = userOf(b);
  // Two failed lookups must not pass as the same user.
  if (ua.empty() || ub.empty()) return false;
  return EqualSid(reinterpret_cast<TOKEN_USER*>(ua.data())->User.Sid,
                  reinterpret_cast<TOKEN_USER*>(ub.data())->User.Sid) != FALSE;
}

}  // namespace

bool HandOffPipeReservation::reserve(const std::string& serverName) {
  // An instance still held from an earlier call would make reserving the same name fail.
  release();
  if (serverName.empty()) return false;
  std::wstring path = L"\\\\.\\pipe\\";
  for (char c : serverName) path.push_back(static_cast<unsigned char>(c));
  // The same type and instance count as the toolkit's own instances, which
  // join this one; the default security lets no other user add instances.
  HANDLE pipe = CreateNamedPipeW(
      path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  // Creation fails if the name already has an instance; handle_ then stays null, so release() has
  // nothing to close.
  if (pipe == INVALID_HANDLE_VALUE) return false;
  handle_ = pipe;
  return true;
}

void HandOffPipeReservation::release() {
  if (handle_ != nullptr) {
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
}

bool isTrustedHandOffServer(long long nativeHandle) {
  if (nativeHandle == 0 || nativeHandle == -1) return false;
  ULONG pid = 0;
  if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(nativeHandle)), &pid))
    return false;
  // The limited right is enough for reading both the image path and the token.
  OwnedHandle server(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!server) return false;
  const std::wstring theirs = imagePath(server.get());
  const std::wstring ours = imagePath(GetCurrentProcess());
  if (theirs.empty() || ours.empty()) return false;
  // Compared without regard to case, so C:\App\a.exe matches c:\app\A.EXE.
  if (CompareStringOrdinal(theirs.c_str(), static_cast<int>(theirs.size()), ours.c_str(),
                           static_cast<int>(ours.size()), TRUE) != CSTR_EQUAL)
    return false;
  return sameUser(server.get(), GetCurrentProcess());
}

}  // namespace zorva::runner
