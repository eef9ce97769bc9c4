/*
 * Runs a resend button through three states: counting down, ready and resending. The flags
 * counting_ and resending_ hold the state; each change to them is followed by requestBuild, and
 * build alone turns them into visible children and texts. A tap goes through handleResend to the
 * coroutine runResend, which either starts the countdown again or returns to ready.
 */
#include "component/button/countdown_button.h"

#include <QHBoxLayout>

#include "component/button/expanded_hit_area.h"
#include "component/button/qelt_text_button.h"
#include "component/spinner/rotating_spinner.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

CountdownButton::CountdownButton(ProviderContainer& container, CountdownButtonParams params, QWidget* parent,
                                 Clock& clock)
    : ConsumerWidget(container, parent), p_(std::move(params)), clock_(&clock) {
  setObjectName("countdown_button");
  const auto& spacing = spacingOf(this);
  const ui::ZorvaInsets pad = p_.padding.value_or(ui::ZorvaInsets::all(spacing.sm));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(pad.margins().toMargins());
  row->setSpacing(static_cast<int>(spacing.xs));
  spinner_ = new RotatingSpinner(14, 14, colorsOf(this).textTertiary, 2, false, this, clock);
  spinner_->setObjectName("countdown_button.spinner");
  label_ = new AppText(QString(), textOf(this).body.withColor(colorsOf(this).textTertiary), this);
  label_->setObjectName("countdown_button.label");
  QeltTextButtonParams bp;
  bp.onTap = [this] { handleResend(); };
  bp.padding = ui::ZorvaInsets{};
  button_ = new QeltTextButton(bp, this, clock);
  button_->setObjectName("countdown_button.resend");
  row->addWidget(spinner_);
  row->addWidget(label_);
  row->addWidget(button_);
  row->addStretch(1);
  // Comes after the children are made, because build uses all three without a null check.
  startTimer();
  requestBuild();
}

void CountdownButton::startTimer() {
  // Ends a countdown still running, so that two timers never count the same seconds.
  timer_.cancel();
  counting_ = true;
  resending_ = false;
  secondsLeft_ = kSeconds;
  // Held by the widget: it stops when the widget goes.
  timer_ = clock_->startTimer(
      std::chrono::seconds(1), [this] { tick(); }, true);
  requestBuild();
}

void CountdownButton::tick() {
  // The tick that finds 0 ends the countdown, not the one that reaches it: 60 ticks lead from 60
  // to 0 and the 61st shows the button.
  if (secondsLeft_ <= 0) {
    counting_ = false;
    timer_.cancel();
  } else {
    --secondsLeft_;
  }
  requestBuild();
}

void CountdownButton::handleResend() {
  // The flags are checked here too, so a tap arriving before the rebuild hides the button cannot
  // start a second request.
  if (counting_ || resending_ || !p_.onResend) return;
  resending_ = true;
  requestBuild();
  startTask("countdown_button: runResend", runResend(QPointer<CountdownButton>(this), p_.onResend));
}

// Static, with the callback passed by value, so that nothing before the check of self depends on
// the widget still being there.
QCoro::Task<> CountdownButton::runResend(QPointer<CountdownButton> self,
                                         std::function<QCoro::Task<bool>()> onResend) {
  const bool ok = co_await onResend();
  if (!self) co_return;
  if (ok) {
    self->startTimer();
    // Runs last, after the state is already counting again; the widget is not touched once the
    // callback returns.
    if (self->p_.onResendSuccess) self->p_.onResendSuccess();
  } else {
    self->resending_ = false;
    self->requestBuild();
  }
}

void CountdownButton::build() {
  const auto t = watch(translationsProvider);
  const auto& texts = t->pages().signUp();
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  spinner_->setVisible(resending_);
  spinner_->setSpinning(resending_);
  // Label and button are never shown together; the spinner joins the label only while resending.
  label_->setVisible(resending_ || counting_);
  button_->setVisible(!resending_ && !counting_);
  if (resending_) {
    label_->setText(texts.resend());
  } else if (counting_) {
    label_->setText(texts.inputCodeToValidateDesc()[1]({{"countdown", secondsLeft_}}));
  }
  label_->setAccessibleName(label_->text());
  // Starts from the button's current parameters so that the tap handler and zero padding set in
  // the constructor are kept.
  QeltTextButtonParams bp = button_->qeltParams();
  bp.text = texts.resend();
  bp.textStyle = text.body.withColor(colors.textPrimary);
  button_->setParams(bp);
  button_->setAccessibleName(texts.resend());
}

}  // namespace zorva
