/*
 * Plays user and backend actions against the running client as coroutines on the Qt event loop. A
 * step triggers a change through a controller, the router or the fake backend's control endpoint,
 * and those that wait for an effect poll for it up to a deadline. Failures go to the error sink
 * and also come back as false, which runCycle ignores so that the remaining steps still run. The
 * cycle number selects the variant of a step, such as the language or the way the stream ends.
 */
#include "soak_driver.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>
#include <QElapsedTimer>
#include <QtConcurrent>

#include "core/network/sse_client.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "platform/router/router.h"

namespace zorva::soak {

using namespace std::chrono_literals;

// The condition is tested before the clock, so it is checked at least once even with a limit of
// zero. Sleeping between checks hands control back to the event loop, without which the awaited
// state could not change. Whatever done captures by reference must live until the task ends; the
// callers here ensure that by awaiting it directly.
QCoro::Task<bool> eventually(std::function<bool()> done, std::chrono::milliseconds limit,
                             std::chrono::milliseconds poll) {
  QElapsedTimer watch;
  watch.start();
  while (!done()) {
    if (watch.elapsed() > limit.count()) co_return false;
    co_await QCoro::sleepFor(poll);
  }
  co_return true;
}

SoakDriver::SoakDriver(ProviderContainer& container, Router& router, test::FakeBackend& backend,
                       ErrorSink onError)
    : container_(&container), router_(&router), backend_(&backend), onError_(std::move(onError)) {}

void SoakDriver::fail(const QString& step, const QString& what) { onError_(step + ": " + what); }

// Posts the change and returns the backend's answer; the default empty object changes nothing and
// just reads the state.
QCoro::Task<nlohmann::json> SoakDriver::network(nlohmann::json change) {
  const test::FakeBackend* backend = backend_;
  // The blocking call runs on a pool thread to keep the UI loop going. The body is serialized
  // beforehand, so the worker shares no JSON value with the coroutine.
  QFuture<nlohmann::json> answer = QtConcurrent::run(
      [backend, body = change.dump()] { return backend->control("POST", "/__control/network", body); });
  co_return co_await answer;
}

QCoro::Task<> SoakDriver::runCycle(int cycle) {
  QElapsedTimer watch;
  watch.start();
  // restart() returns the time since the last call and starts again from zero, so each step is
  // reported with its own duration and not the running total.
  const auto done = [&](const char* step) {
    if (onStepDone) onStepDone(QString("cycle %1 %2").arg(cycle).arg(step), watch.restart());
  };
  co_await connectAndDisconnect();
  done("connect and disconnect");
  co_await dropEventStream(cycle);
  done("event stream drop");
  co_await expireAccessToken(cycle);
  done("token refresh");
  co_await visitLists();
  done("lists");
  co_await switchLanguage(cycle);
  done("language");
}

// Only navigates and waits. It doesn't disconnect by itself, but relies on the preceding cycle
// having ended disconnected.
QCoro::Task<> SoakDriver::rest(std::chrono::milliseconds how_long) {
  router_->go("/Home");
  co_await QCoro::sleepFor(how_long);
}

// The same button connects and disconnects, so the outcome depends on the state before the tap,
// and the caller must ask for the opposite one. wanted is a CoreStatus passed as its number.
QCoro::Task<bool> SoakDriver::tapConnectionButtonAndWaitFor(int wanted) {
  ProviderContainer* c = container_;
  // Gives no value while the controller has none. That never equals the target, so the wait simply
  // goes on.
  const auto status = [c]() -> std::optional<CoreStatus> {
    const auto state = c->read(connectionControllerProvider);
    if (!state.valueOrNull()) return std::nullopt;
    return state.valueOrNull()->connectionStatus;
  };
  auto controller = c->read(connectionControllerProvider.notifier());
  co_await controller->handleConnectionButtonTap();
  const auto target = static_cast<CoreStatus>(wanted);
  if (co_await eventually([&] { return status() == target; }, 20s)) co_return true;
  const auto now = status();
  fail("connection",
       QString("status %1 after the tap, wanted %2").arg(now ? position(*now) : -1).arg(wanted));
  co_return false;
}

// The second tap is made only after the first has reached connected; otherwise it would start from
// an unknown state.
QCoro::Task<bool> SoakDriver::connectAndDisconnect() {
  if (!co_await tapConnectionButtonAndWaitFor(position(CoreStatus::connected))) co_return false;
  // Some traffic events while connected.
  co_await QCoro::sleepFor(1500ms);
  co_return co_await tapConnectionButtonAndWaitFor(position(CoreStatus::disconnected));
}

// Odd cycles send "close" and even ones "drop", so cycle 1 closes and cycle 2 drops.
QCoro::Task<bool> SoakDriver::dropEventStream(int cycle) {
  auto sse = container_->read(sseClientProvider);
  if (!co_await eventually([&] { return sse->isConnected(); }, 90s)) {
    fail("event stream", "not open before the drop");
    co_return false;
  }
  // Read before the stream is ended, as the baseline that a new connection has to exceed.
  const int before = (co_await network()).value("sseConnections", 0);
  // A cut connection and a clean end, in turn.
  co_await network({{"sseEnd", cycle % 2 ? "close" : "drop"}});
  QElapsedTimer watch;
  watch.start();
  while (watch.elapsed() < 90'000) {
    // Both conditions are needed: isConnected() alone may still describe the old stream, and a
    // higher count alone doesn't show that the client considers the new one open.
    if ((co_await network()).value("sseConnections", 0) > before && sse->isConnected()) co_return true;
    co_await QCoro::sleepFor(250ms);
  }
  fail("event stream", "no new stream within 90 s of the backend ending it");
  co_return false;
}

QCoro::Task<bool> SoakDriver::expireAccessToken(int cycle) {
  // Success is measured by the backend issuing another token pair, so its count is taken before
  // the token is replaced.
  const int issued = (co_await network()).value("issued", 0);
  co_await network({{"accessToken", "expired-" + std::to_string(cycle)}});
  // The next private call meets a 401 and refreshes the pair.
  Subscription kept = container_->listen(deviceControllerProvider, [](const auto&, const auto&) {});
  // The outcome of this refresh is not looked at; it is there to cause a private call, and the
  // issued count below decides.
  co_await container_->read(deviceControllerProvider.notifier())->refresh();
  QElapsedTimer watch;
  watch.start();
  while (watch.elapsed() < 20'000) {
    if ((co_await network()).value("issued", 0) > issued) co_return true;
    co_await QCoro::sleepFor(100ms);
  }
  fail("token refresh", "no refresh within 20 s of the access token expiring");
  co_return false;
}

// A list that fails is reported and clears ok, but the later pages are still visited, and the
// route ends on /Home either way.
QCoro::Task<bool> SoakDriver::visitLists() {
  ProviderContainer* c = container_;
  bool ok = true;
  router_->go("/NotificationCenter");
  if (!co_await eventually(
          [c] {
            // exists() comes first so that polling doesn't create the provider itself; the opened
            // page has to do that.
            return c->exists(notificationControllerProvider.base()) &&
                   c->read(notificationControllerProvider).hasValue();
          },
          10s)) {
    fail("notifications", "the first page did not arrive");
    ok = false;
  } else {
    // Pull-to-refresh fetches page 1 again; then two further pages.
    co_await c->read(notificationControllerProvider.notifier())->refresh();
    auto pages = c->read(notificationPaginationControllerProvider.notifier());
    // Taken after the refresh, so the check below is relative: from page 1, two loads must end on
    // page 3. The loads are awaited one after the other, so the second starts from the first one's
    // result.
    const int first = pages->current().page;
    co_await pages->loadMore();
    co_await pages->loadMore();
    if (pages->current().page != first + 2) {
      fail("notifications",
           QString("on page %1 after two further pages from %2").arg(pages->current().page).arg(first));
      ok = false;
    }
  }
  router_->go("/DeviceManagement");
  if (!co_await eventually(
          [c] {
            return c->exists(deviceControllerProvider.base()) && c->read(deviceControllerProvider).hasValue();
          },
          10s)) {
    fail("devices", "the list did not arrive");
    ok = false;
  }
  router_->go("/Profile/support");
  if (!co_await eventually(
          [c] {
            return c->exists(ticketControllerProvider.base()) && c->read(ticketControllerProvider).hasValue();
          },
          10s)) {
    fail("tickets", "the list did not arrive");
    ok = false;
  }
  router_->go("/Home");
  co_return ok;
}

QCoro::Task<bool> SoakDriver::switchLanguage(int cycle) {
  static constexpr AppLocale kOrder[] = {AppLocale::ru, AppLocale::zhHans, AppLocale::zhHant, AppLocale::en};
  auto language = container_->read(languageSettingsControllerProvider);
  // Cycles 1 to 4 pick zhHans, zhHant, en and ru, then repeat. Neighbouring cycles never share a
  // locale, so each save carries a real change.
  language->selectLocale(kOrder[cycle % 4]);
  const auto saved = co_await language->handleSave();
  if (saved.isError()) {
    fail("language", saved.failure().toString());
    co_return false;
  }
  co_return true;
}

}  // namespace zorva::soak
