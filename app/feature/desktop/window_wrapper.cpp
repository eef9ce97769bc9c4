/*
 * Lays out the root view's child, keeps the window notifier in use through build(), and on a later
 * turn of the event loop waits for that notifier's start-up before asking it to open the window.
 */
#include "feature/desktop/window_wrapper.h"

#include <QTimer>
#include <QVBoxLayout>

#include "core/logger/logger.h"
#include "feature/desktop/window_notifier.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {
const Logger& wrapperLog() {
  static const Logger log(QStringLiteral("_WindowWrapperState"));
  return log;
}
}  // namespace

WindowWrapper::WindowWrapper(ProviderContainer& container, QWidget* child, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("window_wrapper");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
  requestBuild();
  // After the first frame: the loop's next turn, once this view is laid out.
  QTimer::singleShot(0, this, [this] { startTask("window_wrapper: afterFirstFrame", afterFirstFrame()); });
}

void WindowWrapper::build() { (void)watch(windowNotifierProvider); }

QCoro::Task<> WindowWrapper::afterFirstFrame() {
  // The widget may be deleted during the wait, so the container pointer is taken beforehand and
  // self is tested afterwards.
  QPointer<WindowWrapper> self(this);
  ProviderContainer* c = &container();
  // A failed start-up is logged and execution goes on to open(); returning here would leave the
  // window hidden.
  try {
    co_await readFuture(*c, windowNotifierProvider);
  } catch (...) {
    wrapperLog().warning(QStringLiteral("Window initialization failed; attempting to show it with native defaults"),
                         LogError(std::current_exception()));
  }
  if (!self) co_return;
  try {
    co_await c->read(windowNotifierProvider.notifier())->open();
  } catch (...) {
    wrapperLog().error(QStringLiteral("Failed to show the desktop window"), LogError(std::current_exception()));
  }
}

}  // namespace zorva
