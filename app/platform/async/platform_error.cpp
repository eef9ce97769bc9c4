/*
 * Keeps one process-wide error hook behind a mutex and reports errors through it. A report copies
 * the hook under the lock and calls the copy after releasing it, so a hook may itself install
 * another hook or report again without deadlock. With no hook, or one that throws, the original
 * error's text goes to Qt's warning output.
 */
#include "platform/async/platform_error.h"

#include <QtGlobal>
#include <mutex>
#include <stdexcept>
#include <string>

namespace zorva {
namespace {

std::mutex& hookMutex() {
  static std::mutex m;
  return m;
}

PlatformErrorHook& hookSlot() {
  static PlatformErrorHook hook;
  return hook;
}

// A null pointer skips the rethrow and, like an exception not derived from std::exception, ends as
// "unknown error".
std::string describe(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

PlatformErrorHook setPlatformErrorHook(PlatformErrorHook hook) {
  std::lock_guard lock(hookMutex());
  PlatformErrorHook previous = std::move(hookSlot());
  hookSlot() = std::move(hook);
  return previous;
}

void reportPlatformError(std::exception_ptr error) noexcept {
  PlatformErrorHook hook;
  {
    std::lock_guard lock(hookMutex());
    hook = hookSlot();
  }
  try {
    if (hook) {
      hook(error);
      return;
    }
  } catch (...) {
    // A failing hook must not take the reporter down; fall through to Qt.
  }
  try {
    qWarning("Uncaught error: %s", describe(error).c_str());
  } catch (...) {
  }
}

}  // namespace zorva
