/*
 * Spawns a program with a pipe as its standard output, reads until end of file or the deadline,
 * then reaps the child and returns the text only after a zero exit. The parent closes its own
 * write end before reading, since end of file comes only when no writer is left.
 */
#include "platform/os/program_output.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

extern char** environ;

namespace zorva {
namespace {

// Sole owner of a descriptor; -1 means none, so a reset before destruction does not close it
// twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

int waitFor(pid_t pid) {
  int status = 0;
  // A signal may interrupt the wait; giving up then would leave the child unreaped.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::optional<std::string> programOutput(const std::string& program,
                                         const std::vector<std::string>& arguments, int timeoutMs,
                                         std::size_t maxBytes) {
  int ends[2];
  // Close-on-exec keeps both ends out of the new program; the dup2 copy on standard output does
  // not inherit the flag and stays open.
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Fd readEnd(ends[0]);
  Fd writeEnd(ends[1]);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // glibc's posix_spawn shares the address space until the child executes
  // (no page tables are copied).
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  writeEnd.reset();
  if (spawned != 0) return std::nullopt;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string out;
  bool overran = false;
  for (;;) {
    // Recomputed on each pass, so interruptions and small outputs do not extend the limit: after
    // 300 of 1000 ms, poll waits at most 700.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{readEnd.get(), POLLIN, 0};
    const int ready = left > 0 ? ::poll(&p, 1, int(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      overran = true;
      break;
    }
    if (ready < 0) break;
    char buffer[4096];
    const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of output
    // Reading goes on past the limit so that the child does not block on a full pipe. With a limit
    // of 5000 and 4096 held, a full buffer adds 904 bytes.
    if (out.size() < maxBytes)
      out.append(buffer, std::min<std::size_t>(std::size_t(n), maxBytes - out.size()));
  }
  // Killed before the wait, which would otherwise last as long as the child runs.
  if (overran) ::kill(pid, SIGKILL);
  const int status = waitFor(pid);
  if (overran || status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

}  // namespace zorva
