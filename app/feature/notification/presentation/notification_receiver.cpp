/*
 * Listens for responses to local notifications and turns each into at most one navigation or one
 * call of the update handler. The listener reads the hooks, replaces their push with the caller's
 * when one was given, and starts handleNotificationTap as a detached task. That coroutine parses
 * the payload, hands update taps to their hook, and otherwise prefers an allowed destination route
 * over the page that belongs to the payload's source. Failures in the hooks end in the log.
 */
#include "feature/notification/presentation/notification_receiver.h"

#include <QRegularExpression>

#include "core/error/feature_not_available.h"
#include "core/notification/local_notification_service.h"
#include "core/router/outside_locations.h"
#include "platform/async/detached_task.h"

namespace zorva {
namespace {

const Logger& receiverLog() {
  static const Logger log(QStringLiteral("NotificationReceiver"));
  return log;
}

const QString kNotificationCenter = QStringLiteral("/NotificationCenter");

// Outside input goes into the log cut short.
QString clipped(const QString& text) { return text.size() > 120 ? text.left(120) + "..." : text; }

// An unset hook and one that returns false are treated alike: the tap leads nowhere and leaves
// only a debug line.
void pushFromTap(const NotificationTapHooks& hooks, const QString& location) {
  if (!hooks.pushLocation || !hooks.pushLocation(location))
    receiverLog().debug("NotificationReceiver: Context 不可用，跳过导航");
}

}  // namespace

const Provider<NotificationTapHooks> notificationTapHooksProvider(
    "notificationTapHooksProvider", [](Ref) -> NotificationTapHooks {
      NotificationTapHooks h;
      // handleUpdateNotification stays unset in this default, which handleNotificationTap reports
      // as FeatureNotAvailable.
      h.pushLocation = [](const QString&) { return false; };
      // The composition root binds the update reminder's tap handler.
      return h;
    });

NotificationReceiver::NotificationReceiver(ProviderContainer& container, QObject* parent,
                                           std::function<bool(const QString&)> pushLocation)
    : QObject(parent) {
  // The listener captures this raw pointer and not the receiver, so the container must outlive the
  // subscription that the destructor cancels.
  ProviderContainer* c = &container;
  auto taps = container.read(notificationServiceProvider)->selectNotificationStream();
  subscription_ = taps.listen([c, pushLocation](const NotificationResponse& response) {
    receiverLog().debug("NotificationReceiver: 接收到通知响应 - payload: " +
                        clipped(response.payload.value_or(QStringLiteral("null"))));
    NotificationTapHooks hooks;
    try {
      // Read at each tap, not once in the constructor, so a tap uses the hooks the provider holds
      // at that moment.
      hooks = c->read(notificationTapHooksProvider);
      if (pushLocation) hooks.pushLocation = pushLocation;
    } catch (...) {
      // Without hooks no task starts; only this tap is lost and the subscription stays.
      receiverLog().error("notification tap failed", std::current_exception());
      return;
    }
    startTask("notification_receiver: handleNotificationTap",
              handleNotificationTap(response, std::move(hooks)));
  });
}

NotificationReceiver::~NotificationReceiver() { subscription_.cancel(); }

// Both parameters are taken by value, so they live in the coroutine frame across the co_await,
// after the listener's own variables are gone.
QCoro::Task<> NotificationReceiver::handleNotificationTap(NotificationResponse response,
                                                          NotificationTapHooks hooks) {
  if (!response.payload || response.payload->isEmpty()) co_return;
  const NotificationPayload payload = NotificationPayload::fromJsonString(*response.payload);
  const Logger& log = receiverLog();
  // Checked before the route, so a destinationRoute in an update payload has no effect.
  if (payload.source == NotificationSource::appUpdate) {
    // Nobody awaits a tap, so nothing may escape it.
    std::exception_ptr failed;
    try {
      // Throwing here sends a missing hook down the same logging path as a hook that fails.
      if (!hooks.handleUpdateNotification) throw FeatureNotAvailable("the update reminder");
      co_await hooks.handleUpdateNotification(response.actionId, payload.updateVersionCode);
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) log.error("update notification tap failed", failed);
    co_return;
  }
  try {
    // A refused route does not end the tap: control falls out of this block into the switch on the
    // source.
    if (payload.destinationRoute && !payload.destinationRoute->isEmpty()) {
      const QString& route = *payload.destinationRoute;
      if (isOpenableFromOutside(route)) {
        log.debug("NotificationReceiver: 使用 destinationRoute 跳转到 " + route);
        pushFromTap(hooks, route);
        co_return;
      }
      // A payload may not open developer pages, sheets or file-taking routes.
      log.warning("NotificationReceiver: destinationRoute refused, opening the source's page: " +
                  clipped(route));
    }
    switch (payload.source) {
      case NotificationSource::defaultSource:
        log.debug("NotificationReceiver: 根据 source 跳转到通知中心");
        pushFromTap(hooks, kNotificationCenter);
        break;
      case NotificationSource::checkIn:
        log.debug("NotificationReceiver: 根据 source 跳转到大转盘页面");
        pushFromTap(hooks, QStringLiteral("/LuckyWheel"));
        break;
      case NotificationSource::ticket: {
        // A ticket without an id opens nothing, not even the notification centre.
        if (!payload.ticketId) break;
        log.debug("NotificationReceiver: 跳转工单详情 ticketId: " + clipped(*payload.ticketId));
        // At most 18 digits keeps the value within 64 bits, so toLongLong below cannot overflow.
        // The location is rebuilt from the number: "0042" opens /ChatDetail/42.
        static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,18}$"));
        if (!decimal.match(*payload.ticketId).hasMatch()) {
          log.warning("NotificationReceiver: ticketId is not a decimal id: " + clipped(*payload.ticketId));
          break;
        }
        pushFromTap(hooks, "/ChatDetail/" + QString::number(payload.ticketId->toLongLong()));
        break;
      }
      case NotificationSource::notification:
        log.debug("NotificationReceiver: 跳转通知中心");
        pushFromTap(hooks, kNotificationCenter);
        break;
      // Handled and returned from above; listed here so that the switch names this source too.
      case NotificationSource::appUpdate:
        break;
    }
  } catch (...) {
    log.error("notification tap failed", std::current_exception());
  }
}

}  // namespace zorva
