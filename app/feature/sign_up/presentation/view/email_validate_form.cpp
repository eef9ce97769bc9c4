/*
 * Builds the code step's widgets once in the constructor and leaves wording and column width to
 * build(), which runs again when the translations change. The countdown gets the page's callbacks,
 * or defaults where they are empty, and is then handed to the digit boxes. build() stores the
 * width cap in maxColumnWidth_, from which resizeEvent() centres the column without a rebuild.
 */
#include "feature/sign_up/presentation/view/email_validate_form.h"

#include <QVBoxLayout>
#include <algorithm>

#include "component/button/countdown_button.h"
#include "component/text/app_text.h"
#include "components/pin_code/zorva_pin_code.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/utils.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "gen/translations.h"

namespace zorva {

// Reduces the controller's result to the yes or no the countdown takes, so a failure's details end
// here. The container is read before the co_await and not touched after it.
QCoro::Task<bool> resendThroughSignUpController(ProviderContainer* container) {
  auto controller = container->read(signUpControllerProvider.notifier());
  const auto result = co_await controller->resendEmail();
  co_return result.isSuccess();
}

EmailValidateForm::EmailValidateForm(ProviderContainer& container, EmailValidateFormParams params,
                                     QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), p_(std::move(params)) {
  setObjectName("email_validate_form");
  const auto& spacing = spacingOf(this);
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  column_ = new QWidget(this);
  // Only the vertical alignment is given: the column still fills the row's width up to its
  // maximum, but stays at the top with its own height.
  outer->addWidget(column_, 1, Qt::AlignTop);
  auto* l = new QVBoxLayout(column_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addSpacing(static_cast<int>(spacing.xl));
  title_ = new AppText(QString(), text.heading2.withColor(colors.textPrimary), column_);
  title_->setObjectName("email_validate_form.title");
  l->addWidget(title_);
  l->addSpacing(static_cast<int>(spacing.sm));
  description_ = makeWrappedLabel(text.body.withColor(colors.textTertiary), column_);
  description_->setObjectName("email_validate_form.description");
  l->addWidget(description_);
  l->addSpacing(static_cast<int>(spacing.xxl));

  CountdownButtonParams cp;
  ProviderContainer* c = &container;
  cp.onResend = p_.onResend
                    ? p_.onResend
                    : std::function<QCoro::Task<bool>()>([c] { return resendThroughSignUpController(c); });
  cp.onResendSuccess = p_.onResendSuccess ? p_.onResendSuccess : std::function<void()>([this, c] {
    showSuccessToast(c->read(translationsProvider)->pages().signUp().resendSuccess(), this);
  });
  // Made before the digit boxes, because they take it as a constructor argument.
  countdown_ = new CountdownButton(container, std::move(cp), nullptr, clock);
  pin_ = new ui::ZorvaPinCode(true, p_.onCompleted, countdown_, column_);
  pin_->setObjectName("email_validate_form.pin_code");
  l->addWidget(pin_);
  l->addStretch(1);
  requestBuild();
}

void EmailValidateForm::build() {
  const auto t = watch(translationsProvider);
  const auto& texts = t->pages().signUp();
  title_->setText(texts.inputCodeToValidate());
  description_->setText(
      texts.inputCodeToValidateDesc()[0]({{"authType", obscureText(p_.email, ObscureType::email)}}));
  const auto size = QeltWindowSizeClass::fromContext(this);
  // QWIDGETSIZE_MAX is Qt's "no limit", so outside the large scale the column fills the form.
  const int maxWidth = size.useLargeScreenScale() ? kLargeScreenMaxWidth : QWIDGETSIZE_MAX;
  column_->setMaximumWidth(maxWidth);
  maxColumnWidth_ = maxWidth;
  centreColumn();
  pin_->input()->field()->setAccessibleName(texts.inputCodeToValidate());
}

void EmailValidateForm::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  centreColumn();
}

// With a cap of 420, a form 800 wide gets (800 - 420) / 2 = 190 on each side; one narrower than
// its cap would come out negative and gets 0.
void EmailValidateForm::centreColumn() {
  // The column takes the whole width up to its cap, centred beyond it: sized
  // to its widest child (the digit boxes) it would start off the page's inset.
  const int side = std::max(0, (width() - maxColumnWidth_) / 2);
  // Both side margins are the same, so comparing the left one is enough to skip a needless
  // relayout.
  if (layout()->contentsMargins().left() != side) layout()->setContentsMargins(side, 0, side, 0);
}

}  // namespace zorva
