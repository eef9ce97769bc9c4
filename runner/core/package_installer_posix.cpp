// No installer on this platform: the call is checked like the Windows one,
// recorded, and answered as scripted (a failure unless a test says
// otherwise). It never pretends that an installer started.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <vector>

#include "package_installer.h"
#include "package_installer_script.h"

namespace zorva::runner {

namespace {
// Guards both the scripted answer and the recorded calls; each function that touches them takes
// this lock first.
std::mutex& scriptMutex() {
  static std::mutex m;
  return m;
}
InstallerStart& scripted() {
  static InstallerStart answer = InstallerStart::failed;
  return answer;
}
std::vector<std::filesystem::path>& calls() {
  static std::vector<std::filesystem::path> recorded;
  return recorded;
}
}  // namespace

void scriptInstallerAnswer(InstallerStart answer) {
  std::lock_guard<std::mutex> lock(scriptMutex());
  scripted() = answer;
}

// Returns a copy made under the lock, so the caller can go through it while further calls are
// recorded.
std::vector<std::filesystem::path> recordedInstallerCalls() {
  std::lock_guard<std::mutex> lock(scriptMutex());
  return calls();
}

void clearInstallerCalls() {
  std::lock_guard<std::mutex> lock(scriptMutex());
  calls().clear();
  scripted() = InstallerStart::failed;
}

// Refuses on the path first, then checks the opened file itself, and only then records the call
// and picks the answer. On success `why` is left untouched.
InstallerStart startPackageInstaller(const std::filesystem::path& file, const std::filesystem::path& updateDir,
                                     std::string* why, const std::function<bool(const std::filesystem::path&)>& launch) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return InstallerStart::failed;
  };
  if (auto problem = packagePathProblem(file, updateDir); !problem.empty()) return fail(problem);
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail("the package cannot be opened");
  struct stat st{};
  char head[2] = {};
  // The order matters: the size is tested as positive before the cast to unsigned, and the bytes
  // are read only from a regular file within the limit.
  const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                        static_cast<std::uintmax_t>(st.st_size) <= kMaxInstallerPackageBytes &&
                        ::read(fd, head, 2) == 2 && hasZipSignature(head, 2);
  InstallerStart answer = InstallerStart::failed;
  if (readable) {
    std::lock_guard<std::mutex> lock(scriptMutex());
    // Only packages that passed the checks are recorded. `launch` overrides the scripted answer
    // and runs with the mutex held, so it must not call the script functions, which lock the same
    // mutex.
    calls().push_back(file);
    answer = scripted();
    if (launch) answer = launch(file) ? InstallerStart::started : InstallerStart::failed;
  }
  ::close(fd);
  if (!readable) return fail("the package is not a valid archive");
  if (answer == InstallerStart::failed) return fail("no installer on this platform");
  return answer;
}

}  // namespace zorva::runner
