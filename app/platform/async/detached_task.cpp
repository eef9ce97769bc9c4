#include "platform/async/detached_task.h"

#include "platform/async/platform_error.h"

namespace zorva {
namespace {

std::string causeText(const std::exception_ptr& cause) {
  try {
    if (cause) std::rethrow_exception(cause);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "unknown error";
}

}  // namespace

TaskFailure::TaskFailure(std::string name, std::exception_ptr cause)
    : std::runtime_error("Task " + name + " failed: " + causeText(cause)),
      name_(std::move(name)),
      cause_(std::move(cause)) {}

namespace detail {

void reportTaskFailure(const char* name, std::exception_ptr cause) noexcept {
  try {
    reportPlatformError(std::make_exception_ptr(TaskFailure(name ? name : "unnamed", cause)));
  } catch (...) {
    // Building the report ran out of memory: the cause alone still goes out.
    reportPlatformError(cause);
  }
}

}  // namespace detail
}  // namespace zorva
