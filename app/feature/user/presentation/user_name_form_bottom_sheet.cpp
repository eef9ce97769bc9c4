/*
 * Lets the user edit and save the user name in a bottom sheet. The constructor builds the field,
 * the Save button and the scaffold; build() fills in the name once a user is available. Three
 * flags, valid_, submitting_ and prefilled_, decide what is enabled, and each change to them is
 * followed by sync(), which carries them to the widgets. Saving goes through runSubmit(), which
 * locks the sheet, calls the user controller and then either closes the sheet or unlocks it.
 */
#include "feature/user/presentation/user_name_form_bottom_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/form/text_controller.h"
#include "component/form/user_name_form_field.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "components/input/zorva_input.h"
#include "components/modal/zorva_dialog.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/pop_guard.h"

namespace zorva {

UserNameFormBottomSheet::UserNameFormBottomSheet(ProviderContainer& container, std::function<void()> onClose,
                                                 QWidget* parent)
    : ConsumerWidget(container, parent), onClose_(std::move(onClose)) {
  setObjectName("user_name_sheet");
  const auto t = container.read(translationsProvider);
  const auto& un = t->pages().profile().username();
  controller_ = new TextController(QString(), this);
  auto* body = new QWidget();
  auto* col = new QVBoxLayout(body);
  // The scaffold keeps the sides; the body adds none of its own.
  col->setContentsMargins(0, 0, 0, 12);
  // Brings the body's mouse presses to eventFilter().
  body->installEventFilter(this);
  col->setSpacing(16);
  auto* title = new QLabel(un.title());
  title->setTextFormat(Qt::PlainText);
  title->setFont(textOf(this).heading1.font());
  col->addWidget(title);
  UserNameFormFieldParams fp;
  fp.controller = controller_;
  fp.onValidChanged = [this](bool valid) {
    // Only a change of validity needs a sync(), not every edit.
    if (valid == valid_) return;
    valid_ = valid;
    sync();
  };
  field_ = new UserNameFormField(fp);
  field_->setObjectName("user_name_sheet.field");
  col->addWidget(field_);
  col->addStretch(1);
  QeltButtonParams sp;
  sp.text = un.save();
  sp.size = ButtonSize::large;
  sp.onPressed = [this] {
    // The task may outlive the sheet, so it gets a QPointer that turns null on deletion, not a
    // plain `this`.
    startTask("user_name_form_bottom_sheet: runSubmit", runSubmit(QPointer<UserNameFormBottomSheet>(this)));
  };
  save_ = new QeltButton(sp);
  save_->setObjectName("user_name_sheet.save");
  save_->setAccessibleName(sp.text);
  col->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scaffold_ = new QeltBottomSheetScaffold(body, false);
  layout->addWidget(scaffold_);
  // sync() uses the button, the field and the scaffold, so it can run only after all three are
  // made.
  sync();
  requestBuild();
}

bool UserNameFormBottomSheet::eventFilter(QObject* o, QEvent* e) {
  // A press in the body that no control took removes the keyboard focus.
  if (e->type() == QEvent::MouseButtonPress) {
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  }
  return ConsumerWidget::eventFilter(o, e);
}

void UserNameFormBottomSheet::build() {
  const auto user = watch(userControllerProvider);
  // Opened before the user loaded: the name is filled in when it arrives.
  if (prefilled_ || !user.valueOrNull()) return;
  // Set before setText(), so that a sync() triggered by the text already sees it. It is never
  // reset, so later user updates do not overwrite what is being typed.
  prefilled_ = true;
  controller_->setText(user.valueOrNull()->username);
  sync();
}

void UserNameFormBottomSheet::sync() {
  auto p = save_->qeltParams();
  // Save needs all three: a valid name, no save under way and a completed pre-fill. A valid text
  // typed before the user has loaded still leaves it disabled.
  p.disabled = !valid_ || submitting_ || !prefilled_;
  p.isLoading = submitting_;
  save_->setParams(p);
  auto ip = field_->input()->params();
  ip.enabled = !submitting_;
  field_->input()->setParams(ip);
  // A save under way keeps the sheet: its close button, a tap outside and
  // the back all wait, so the success toast is never lost.
  scaffold_->setCloseDisabled(submitting_);
  setProperty(kRefusesPopProperty, submitting_);
  // No route is found when the sheet is not inside a dialog; there is then no barrier to set.
  if (auto* route = ui::ZorvaDialogRoute::of(this)) route->setBarrierDismissible(!submitting_);
}

QCoro::Task<> UserNameFormBottomSheet::handleSubmitUsername() {
  return runSubmit(QPointer<UserNameFormBottomSheet>(this));
}

QCoro::Task<> UserNameFormBottomSheet::runSubmit(QPointer<UserNameFormBottomSheet> self) {
  // Checked again here because handleSubmitUsername() does not go through the button, and a second
  // call during a save must do nothing.
  if (!self || self->submitting_ || !self->valid_ || !self->prefilled_) co_return;
  self->submitting_ = true;
  self->sync();
  ProviderContainer* c = &self->container();
  // Sent as typed; the rule only counts characters.
  const QString name = self->controller_->text();
  const auto result = co_await c->read(userControllerProvider.notifier())->updateUsername(name);
  // The sheet may have been deleted during the wait, so no member may be touched before this
  // check.
  if (!self) co_return;
  if (result.isError()) {
    // updateUsername() has already shown the failure toast; unlocking with the text intact lets
    // the user try again.
    self->submitting_ = false;
    self->sync();
    co_return;
  }
  const auto t = c->read(translationsProvider);
  // Closing may delete the sheet, so the translations are fetched before it and the toast after it
  // uses nothing of `self`.
  if (self->onClose_) self->onClose_();
  showSuccessToastNoContext(t->pages().profile().username().saveSuccess());
}

}  // namespace zorva
