/*
 * Builds the contents of the remove and rename dialogs of a device and runs the request behind
 * each. The confirm button, the save button or Enter in the name field starts a detached
 * coroutine, which sets a busy flag, redraws the controls through sync() and awaits the device
 * controller. An error brings a toast and leaves the dialog open; success pops the route and shows
 * a toast that needs no widget. The coroutines are static and reach the dialog through a QPointer,
 * since it can be destroyed while they are suspended. The two show functions report the same busy
 * flag to the account dialog.
 */
#include "feature/device/presentation/desktop_device_dialogs.h"

#include <algorithm>

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "components/button/zorva_button.h"
#include "components/input/zorva_input.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/device/presentation/device_name_limit.h"
#include "feature/device/presentation/device_names.h"
#include "feature/user/presentation/account_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/time/clock.h"

namespace zorva {

namespace {

// The label also serves as the semantic and accessible name. Callers here pass no parent and place
// the button through the modal's parameters.
ui::ZorvaButton* dialogButton(const QString& label, bool filled, std::function<void()> onPressed, QWidget* parent) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.variant = filled ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  p.size = ui::ZorvaButtonSize::large;
  p.onPressed = std::move(onPressed);
  p.semanticLabel = label;
  auto* b = new ui::ZorvaButton(p, parent);
  b->setAccessibleName(label);
  return b;
}

// Copies the current parameters and changes only two of them, so the label, variant and press
// handler set by dialogButton stay as they were.
void setButton(ui::ZorvaButton* b, bool enabled, bool loading) {
  auto p = b->params();
  p.enabled = enabled;
  p.loading = loading;
  b->setParams(p);
}

// Does nothing when the content has no route or the route has already been popped, so a coroutine
// that resumes late cannot pop a second time.
void popDialogOf(QWidget* content) {
  if (auto* route = ui::ZorvaDialogRoute::of(content); route && !route->isPopped()) route->pop();
}

}  // namespace

DesktopRemoveDeviceDialog::DesktopRemoveDeviceDialog(ProviderContainer& container, DeviceModel device,
                                                     QString displayName, QWidget* parent)
    : QWidget(parent), container_(container), device_(std::move(device)) {
  setObjectName("desktop_remove_device_dialog");
  const auto t = container.read(translationsProvider);
  const auto& dm = t->pages().deviceManagement();
  auto* text = new QLabel(dm.unbindConfirmModal().content(displayName));
  // The text contains the device's display name. Without this, QLabel would guess the format and
  // could render markup inside the name.
  text->setTextFormat(Qt::PlainText);
  text->setObjectName("desktop_remove_device_dialog.text");
  text->setWordWrap(true);
  text->setFont(textOf(this).body.font());
  cancel_ = dialogButton(dm.unbindConfirmModal().cancel(), false, [this] { close(); }, nullptr);
  cancel_->setObjectName("desktop_remove_device_dialog.cancel");
  confirm_ = dialogButton(
      dm.unbindConfirmModal().confirm(), true,
      [this] {
        // The coroutine gets a QPointer instead of this, because the task is detached and nothing
        // stops the dialog from going first.
        startTask("desktop_device_dialogs: runRemove", runRemove(QPointer<DesktopRemoveDeviceDialog>(this)));
      },
      nullptr);
  confirm_->setObjectName("desktop_remove_device_dialog.confirm");
  ui::ZorvaModalParams mp;
  mp.title = t->pages().desktopDevices().removeDevice();
  mp.content = text;
  mp.secondaryAction = cancel_;
  mp.primaryAction = confirm_;
  mp.onClose = [this] { close(); };
  mp.size = ui::ZorvaModalSize::small;
  auto* modal = new ui::ZorvaModal(std::move(mp), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(modal);
}

void DesktopRemoveDeviceDialog::close() {
  if (!removing_) popDialogOf(this);
}

// Has to follow each change of removing_ that should be visible. While idle both buttons are
// enabled; while removing both are disabled and only the confirm button shows loading.
void DesktopRemoveDeviceDialog::sync() {
  setButton(cancel_, !removing_, false);
  setButton(confirm_, !removing_, removing_);
}

QCoro::Task<> DesktopRemoveDeviceDialog::remove() { return runRemove(QPointer<DesktopRemoveDeviceDialog>(this)); }

QCoro::Task<> DesktopRemoveDeviceDialog::runRemove(QPointer<DesktopRemoveDeviceDialog> self) {
  // A second start while a removal is running ends here, so one dialog sends one request at a
  // time.
  if (!self || self->removing_) co_return;
  self->removing_ = true;
  self->sync();
  // Taken before the first suspension so that it can be used without going through self later. The
  // container must outlive the dialog and this task.
  ProviderContainer* c = &self->container_;
  const auto result = co_await c->read(deviceControllerProvider.notifier())->unbindOtherDevice(self->device_.id);
  if (!self) co_return;
  // Cleared for both outcomes, so after an error both buttons work again and the user can retry.
  self->removing_ = false;
  self->sync();
  const auto t = c->read(translationsProvider);
  if (result.isError()) {
    showErrorToast(result.failure().present(*t), self);
    co_return;
  }
  // The dialog goes after the frame that drew it idle again.
  co_await sleepFor(Clock::system(), Milliseconds(0));
  // Checked again because the wait returns to the event loop, where the dialog may have been
  // deleted.
  if (!self) co_return;
  popDialogOf(self);
  // Runs detached, so the success toast does not wait for the user data to reload. From here on
  // only the locals c and t are used, as the dialog is on its way out.
  startTask("desktop_device_dialogs: read", c->read(userControllerProvider.notifier())->refresh());
  showSuccessToastNoContext(t->pages().deviceManagement().unbindToast());
}

DesktopEditDeviceDialog::DesktopEditDeviceDialog(ProviderContainer& container, DeviceModel device,
                                                 QString displayName, QWidget* parent)
    : QWidget(parent), container_(container), device_(std::move(device)) {
  setObjectName("desktop_edit_device_dialog");
  const auto t = container.read(translationsProvider);
  const auto& dd = t->pages().desktopDevices();
  ui::ZorvaInputParams ip;
  ip.text = displayName;
  ip.label = dd.deviceNameLabel();
  ip.autofocus = true;
  ip.showClearAction = true;
  ip.clearActionLabel = QStringLiteral("Clear input");
  // Calls sync() only when validity flips, so ordinary typing does not push new parameters into
  // the buttons and the field on each keystroke.
  ip.onChanged = [this](const QString& text) {
    const bool valid = isValidDeviceName(text);
    if (valid != canSave_) {
      canSave_ = valid;
      sync();
    }
  };
  // Enter takes the same path as the save button but is not held back by that button's disabled
  // state; the guard in runSave does that.
  ip.onSubmitted = [this](const QString&) {
    startTask("desktop_device_dialogs: runSave", runSave(QPointer<DesktopEditDeviceDialog>(this)));
  };
  input_ = new ui::ZorvaInput(ip);
  input_->setObjectName("desktop_edit_device_dialog.input");
  // The line edit is the validator's parent and deletes it.
  input_->lineEdit()->setValidator(new DeviceNameLimit(input_->lineEdit()));
  input_->lineEdit()->setAccessibleName(dd.deviceNameLabel());
  // Worked out here for the name the dialog opens with, as onChanged is relied on only for later
  // edits.
  canSave_ = isValidDeviceName(displayName);
  cancel_ = dialogButton(dd.cancel(), false, [this] { close(); }, nullptr);
  cancel_->setObjectName("desktop_edit_device_dialog.cancel");
  save_ = dialogButton(
      dd.save(), true,
      [this] {
        startTask("desktop_device_dialogs: runSave", runSave(QPointer<DesktopEditDeviceDialog>(this)));
      },
      nullptr);
  save_->setObjectName("desktop_edit_device_dialog.save");
  // Room for the label, the field and its clear button without scrolling.
  auto* field = new QWidget();
  auto* fieldColumn = new QVBoxLayout(field);
  fieldColumn->setContentsMargins(0, 0, 0, 0);
  fieldColumn->addWidget(input_);
  field->setMinimumHeight(88);
  ui::ZorvaModalParams mp;
  mp.title = dd.editDeviceName();
  mp.content = field;
  mp.secondaryAction = cancel_;
  mp.primaryAction = save_;
  mp.onClose = [this] { close(); };
  mp.size = ui::ZorvaModalSize::small;
  // The small modal stops at 320, which would leave the field half hidden in
  // a scroll view; this dialog is exactly as tall as its parts.
  const auto& mt = ui::ZorvaModalThemeData::of(parent);
  // Adds the parts from top to bottom. The two buttons count once, at the taller height: with
  // hints of 40 and 44, 44 is added. A new part in this dialog has to be added here too, or the
  // content will scroll.
  mp.height = mt.headerPadding.vertical() + mt.closeButtonSize + mt.contentPadding.vertical() +
              mp.titleStyle.value_or(mt.titleTextStyle).lineHeight() + mt.titleSpacing +
              field->minimumHeight() + mt.actionsPadding.vertical() +
              std::max(cancel_->sizeHint().height(), save_->sizeHint().height());
  auto* modal = new ui::ZorvaModal(std::move(mp), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(modal);
  // Applies the starting canSave_ to the save button. It has to come after both buttons and the
  // field exist, because sync() touches all three.
  sync();
  // The zero timer sets the focus once control is back in the event loop, after the constructor
  // has finished and the dialog can be put in place.
  QTimer::singleShot(0, input_->lineEdit(), [e = QPointer<QWidget>(input_->lineEdit())] {
    if (e) e->setFocus(Qt::OtherFocusReason);
  });
}

void DesktopEditDeviceDialog::close() {
  if (!saving_) popDialogOf(this);
}

// Save needs a valid name and no running request. An invalid name gives a disabled button without
// loading, a running request a disabled one with loading. The field is locked as well, so the name
// on screen stays the one being sent.
void DesktopEditDeviceDialog::sync() {
  setButton(cancel_, !saving_, false);
  setButton(save_, canSave_ && !saving_, saving_);
  auto ip = input_->params();
  ip.enabled = !saving_;
  input_->setParams(ip);
}

QCoro::Task<> DesktopEditDeviceDialog::save() { return runSave(QPointer<DesktopEditDeviceDialog>(this)); }

QCoro::Task<> DesktopEditDeviceDialog::runSave(QPointer<DesktopEditDeviceDialog> self) {
  if (!self || !self->canSave_ || self->saving_) co_return;
  // Copied before the request starts, without outer spaces: "  Office  " is sent as "Office".
  const QString name = self->input_->text().trimmed();
  self->saving_ = true;
  self->sync();
  ProviderContainer* c = &self->container_;
  const auto result = co_await c->read(deviceControllerProvider.notifier())->updateDeviceName(self->device_.id, name);
  if (!self) co_return;
  const auto t = c->read(translationsProvider);
  if (result.isError()) {
    // Unlocks the field with the dialog still open, so the user can correct the name or try again.
    self->saving_ = false;
    self->sync();
    showErrorToast(result.failure().present(*t), self);
    co_return;
  }
  // No sync() here, since the dialog closes straight away and need not be drawn idle first.
  self->saving_ = false;
  popDialogOf(self);
  showSuccessToastNoContext(t->pages().desktopDevices().saveSuccess());
}

QCoro::Task<> showRemoveDeviceDialog(QWidget* context, ProviderContainer& container, DeviceModel device,
                                     QString displayName) {
  AccountDialogOptions o;
  o.barrierCloses = false;
  // The options are built before the dialog exists, so the busy check looks through this shared
  // holder. It reports not busy until the builder has filled it, and again once the dialog is
  // destroyed and the QPointer turns null.
  auto holder = std::make_shared<QPointer<DesktopRemoveDeviceDialog>>();
  o.isBusy = [holder] { return *holder && (*holder)->removing(); };
  co_await showAccountDialog(
      context,
      [&container, device, displayName, holder](ui::ZorvaDialogRoute*) {
        auto* d = new DesktopRemoveDeviceDialog(container, device, displayName);
        *holder = d;
        return d;
      },
      std::move(o));
}

QCoro::Task<> showEditDeviceDialog(QWidget* context, ProviderContainer& container, DeviceModel device,
                                   QString displayName) {
  auto holder = std::make_shared<QPointer<DesktopEditDeviceDialog>>();
  AccountDialogOptions o;
  // Unlike the removal dialog, this one sets the barrier to close it; isBusy still reports a
  // running save.
  o.barrierCloses = true;
  o.isBusy = [holder] { return *holder && (*holder)->saving(); };
  co_await showAccountDialog(
      context,
      [&container, device, displayName, holder](ui::ZorvaDialogRoute*) {
        auto* d = new DesktopEditDeviceDialog(container, device, displayName);
        *holder = d;
        return d;
      },
      std::move(o));
}

}  // namespace zorva
