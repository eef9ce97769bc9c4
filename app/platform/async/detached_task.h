#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace zorva {

// What a started task let escape, with the name it was started under. It
// reaches the platform error hook, which logs it once as an error.
class TaskFailure : public std::runtime_error {
 public:
  TaskFailure(std::string name, std::exception_ptr cause);
  const std::string& name() const { return name_; }
  const std::exception_ptr& cause() const { return cause_; }

 private:
  std::string name_;
  std::exception_ptr cause_;
};

namespace detail {
void reportTaskFailure(const char* name, std::exception_ptr cause) noexcept;

template <typename T>
QCoro::Task<> guardTask(const char* name, QCoro::Task<T> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    reportTaskFailure(name, std::current_exception());
  }
}
}  // namespace detail

// The one way to start a task that no caller awaits (a slot, a timer, a
// listener or start-up starting work and moving on). Whatever the task
// throws, also before its first suspension, goes to the platform error hook
// as a TaskFailure naming `name`; nothing reaches std::terminate. `name` is
// a literal: it outlives the task.
template <typename T>
void startTask(const char* name, QCoro::Task<T> task) {
  // The guard owns the task; its own handle may go at once, the frame then
  // frees itself when the task ends.
  auto guarded = detail::guardTask(name, std::move(task));
  (void)guarded;
}

}  // namespace zorva
