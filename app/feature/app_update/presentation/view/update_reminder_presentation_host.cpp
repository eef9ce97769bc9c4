/*
 * Wraps the app's content and turns changes of the reminder's state into toasts and update sheets.
 * onStateChanged compares revisions to find new requests; toasts appear at once, while a sheet
 * request waits in pending_ until showPendingSheet can open it. One sheet is open at a time, and
 * its closing starts the next waiting one. The controller's initialization is started from here as
 * well, after the listener is in place.
 */
#include "feature/app_update/presentation/view/update_reminder_presentation_host.h"

#include <QTimer>
#include <stdexcept>

#include "components/modal/zorva_dialog.h"
#include <QVBoxLayout>

#include "core/localization/locale_settings.h"
#include "core/toast/toasts.h"
#include "feature/app_update/presentation/update_reminder_controller.h"
#include "feature/app_update/presentation/view/update_bottom_sheet.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/async/platform_error.h"

namespace zorva {

UpdateReminderPresentationHost::UpdateReminderPresentationHost(ProviderContainer& container, QWidget* child,
                                                               QWidget* parent)
    : QWidget(parent), container_(&container) {
  setObjectName("update_reminder_host");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child ? child : new QWidget(this));
  // The state present now is not replayed; later changes are.
  sub_ = container.listen(updateReminderControllerProvider,
                          [this](const std::optional<UpdateReminderState>&, const UpdateReminderState& next) {
                            onStateChanged(next);
                          });
  QPointer<UpdateReminderPresentationHost> self(this);
  // Waits for the event loop, so initialize does not run inside the constructor. The pointer is
  // passed as a parameter and held in the coroutine's frame, which keeps the controller alive
  // until the start has finished.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    auto run = [](std::shared_ptr<UpdateReminderController> c) -> QCoro::Task<> {
      try {
        co_await c->initialize();
      } catch (...) {
        c->logger().error("Update reminder start failed", std::current_exception());
      }
    };
    startTask("update_reminder_presentation_host: run",
              run(self->container_->read(updateReminderControllerProvider.notifier())));
  });
}

UpdateReminderPresentationHost::~UpdateReminderPresentationHost() { sub_.cancel(); }

ui::ZorvaDialogRoute* UpdateReminderPresentationHost::openSheet() const { return route_; }

void UpdateReminderPresentationHost::onStateChanged(const UpdateReminderState& next) {
  // The same toast can be asked for twice, so the revision decides and not the value. A state that
  // only moves progress from 41 to 42 keeps its revisions and shows nothing new.
  if (next.toast && next.toastRevision != lastToastRevision_) {
    lastToastRevision_ = next.toastRevision;
    showToast(*next.toast);
  }
  if (next.sheet && next.sheetRevision != lastSheetRevision_) {
    lastSheetRevision_ = next.sheetRevision;
    // Only the latest request waits: if revisions 4 and 5 arrive while a sheet is open, 5 replaces
    // 4 and opens next.
    pending_ = next.sheet;
    showPendingSheet();
    return;
  }
  // A withdrawn request must not open later. A sheet already on screen is not closed here.
  if (!next.sheet) pending_.reset();
}

void UpdateReminderPresentationHost::showPendingSheet() {
  // The retry timer also comes back through this test, so it stops by itself once the request has
  // been dropped or shown.
  if (showing_ || !pending_) return;
  if (!window() || !isVisible()) {
    // No navigator on screen yet: try again after the next frame.
    QPointer<UpdateReminderPresentationHost> self(this);
    QTimer::singleShot(16, this, [self] {
      if (self) self->showPendingSheet();
    });
    return;
  }
  // Copied out and cleared before opening, so a request that arrives meanwhile can take the free
  // place without being wiped.
  const UpdateSheetRequest request = *pending_;
  pending_.reset();
  showing_ = true;
  auto controller = container_->read(updateReminderControllerProvider.notifier());
  // The sheet's callbacks hold the controller weakly and do not prolong its life. If it is gone,
  // the main button does nothing and the other actions answer false, which leaves the sheet open.
  std::weak_ptr<UpdateReminderController> weak = controller;
  UpdateBottomSheetActions actions;
  actions.primary = [weak] {
    if (auto c = weak.lock()) c->primaryActionDetached();
  };
  auto settle = [](std::weak_ptr<UpdateReminderController> w, bool remind) -> QCoro::Task<bool> {
    auto c = w.lock();
    if (!c) co_return false;
    co_return remind ? co_await c->remindLater() : co_await c->ignoreVersion();
  };
  if (request.type != UpdateSheetType::mandatory) actions.remindLater = [weak, settle] { return settle(weak, true); };
  if (request.canIgnore()) actions.skip = [weak, settle] { return settle(weak, false); };
  try {
    route_ = open_(this, *container_, request, actions);
    // A null route is thrown as an error so that both kinds of failure share the recovery below.
    if (!route_) throw std::runtime_error("the update sheet did not open");
  } catch (...) {
    // A failed open must not block every later prompt: the next waiting one
    // is tried, then the error is reported.
    const std::exception_ptr error = std::current_exception();
    showing_ = false;
    route_ = nullptr;
    // This cannot repeat the failed request, because pending_ was cleared before the attempt; only
    // a newer one is tried.
    showPendingSheet();
    reportPlatformError(error);
    return;
  }
  QPointer<UpdateReminderPresentationHost> self(this);
  auto watch = [](QPointer<UpdateReminderPresentationHost> host, QFuture<QVariant> closed) -> QCoro::Task<> {
    // Resumes however the sheet was closed, since the result itself is not looked at. The host may
    // have been destroyed by then, hence the test that follows.
    co_await closed;
    if (!host) co_return;
    host->showing_ = false;
    host->route_ = nullptr;
    host->showPendingSheet();
  };
  startTask("update_reminder_presentation_host: watch", watch(self, route_->result()));
}

void UpdateReminderPresentationHost::showToast(UpdateToast toast) {
  // Texts are looked up when the toast is shown, so they follow the current language. The first
  // three cases inform, the last three report a failure.
  const auto& t = LocaleSettings::instance().currentRoot().pages().updateReminder();
  switch (toast) {
    case UpdateToast::upToDate:
      showInfoToastNoContext(t.upToDate());
      break;
    case UpdateToast::available:
      showInfoToastNoContext(t.available());
      break;
    case UpdateToast::wifiWaiting:
      showInfoToastNoContext(t.wifiWaiting());
      break;
    case UpdateToast::checkFailed:
      showErrorToastNoContext(t.errors().checkFailed());
      break;
    case UpdateToast::downloadFailed:
      showErrorToastNoContext(t.errors().downloadFailed());
      break;
    case UpdateToast::openUpdatePageFailed:
      showErrorToastNoContext(t.errors().openUpdatePageFailed());
      break;
  }
}

}  // namespace zorva
