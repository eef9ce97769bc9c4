/*
 * Handles a tapped notification in two independent halves: the read mark runs as a detached task,
 * while the push of the location happens at once, so navigation does not wait for the mark. A
 * failed mark shows up only as a toast, or in the log when it throws. Callers supply the push, and
 * routerPush makes one bound to a container.
 */
#include "feature/notification/presentation/ui/notification_activation.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/router/router_provider.h"
#include "core/toast/toasts.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {

// Nobody awaits this: it reports its own failures.
QCoro::Task<> markReadDetached(ContainerHandle container, std::int64_t id, QPointer<QWidget> context) {
  try {
    auto controller = container.get()->read(notificationControllerProvider.notifier());
    const auto result = co_await controller->markAsRead(id);
    // The container and the widget can both be gone once the await returns, so each is checked
    // before the toast.
    ProviderContainer* c = container.get();
    if (result.isError() && context && c) {
      showErrorToast(c->read(translationsProvider)->pages().notification().empty().markReadFaild(), context);
    }
  } catch (...) {
    Logger("NotificationViews").error("notification mark as read failed", std::current_exception());
  }
}

}  // namespace

void activateNotification(ProviderContainer& container, const NotificationModel& notification,
                          QWidget* context, const NotificationPush& push) {
  QPointer<QWidget> alive(context);
  if (!notification.isRead)
    startTask("notification_activation: markReadDetached",
              markReadDetached(container.handle(), notification.id, alive));
  const auto location = notification.getNavigationRoute();
  if (location && alive && push) push(*location);
}

NotificationPush routerPush(ProviderContainer& container) {
  // The result keeps a raw pointer, so it must not outlive the container; the router itself is
  // read at each push.
  ProviderContainer* c = &container;
  return [c](const QString& location) {
    startTask("notification_activation: read", c->read(routerProvider)->push(location));
  };
}

}  // namespace zorva
