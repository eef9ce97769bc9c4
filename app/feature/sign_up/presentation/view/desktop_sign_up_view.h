#pragma once
// The sign-up page in a window from 960 wide: one 354-wide column with the
// e-mail step (heading, field, the agreement row, "Continue") or the code
// step (heading with the masked address, the digit boxes, "Resend"), and a
// close or back control in the corner. The agreement box replaces the narrow
// layout's policy sheet. No flow logic: the page hands in its actions.
#include <functional>

#include "feature/sign_up/presentation/sign_up_state.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class AppText;
class CountdownButton;
class EmailFormField;
class TextController;
class ThreeDotLoadingIndicator;
namespace ui {
class ZorvaButton;
class ZorvaCheckbox;
class ZorvaIconButton;
class ZorvaPinCode;
}  // namespace ui

struct DesktopSignUpViewParams {
  SignUpState state;
  TextController* emailController = nullptr;  // the page's
  bool hasSubmitted = false;
  std::function<void()> onSubmitEmail;
  std::function<void(const QString& code)> onPinCodeCompleted;
  std::function<void()> onClose;
  std::function<void()> onBackToEmail;
  // The document pages of the agreement links.
  std::function<void()> openTerms;
  std::function<void()> openPrivacy;
};

class DesktopSignUpView : public ConsumerWidget {
 public:
  static constexpr int kColumnWidth = 354;
  static constexpr int kColumnTop = 88;
  static constexpr int kCornerInset = 24;

  DesktopSignUpView(ProviderContainer& container, DesktopSignUpViewParams params, QWidget* parent = nullptr,
                    Clock& clock = Clock::system());
  void setParams(DesktopSignUpViewParams params);

  bool agreed() const { return agreed_; }
  bool agreementError() const { return agreementError_; }
  bool submitting() const { return p_.state.isSubmittingEmail || p_.state.isSubmittingPinCode; }
  bool showsEmailStep() const { return p_.state.stage == SignUpStage::sendEmail; }

  EmailFormField* emailField() const { return emailField_; }
  ui::ZorvaCheckbox* agreementBox() const { return checkbox_; }
  QLabel* agreementText() const { return agreement_; }
  ui::ZorvaButton* continueButton() const { return continue_; }
  ui::ZorvaIconButton* cornerButton() const { return corner_; }
  ui::ZorvaPinCode* pinCode() const { return pin_; }
  CountdownButton* countdown() const { return countdown_; }
  QLabel* codeDescription() const { return codeSubtitle_; }

  // The "Continue" action and the Enter key of the e-mail field.
  void continueAction();
  void submitFromKeyboard();

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEmailStep();
  void buildVerificationStep();
  void setAgreed(bool agreed);
  void layoutColumn();

  DesktopSignUpViewParams p_;
  Clock* clock_;
  bool agreed_ = false;
  bool agreementError_ = false;
  std::optional<SignUpStage> shownStage_;
  ui::ZorvaIconButton* corner_ = nullptr;
  QWidget* cornerIcon_ = nullptr;
  QWidget* column_ = nullptr;
  // E-mail step.
  AppText* emailTitle_ = nullptr;
  AppText* emailSubtitle_ = nullptr;
  EmailFormField* emailField_ = nullptr;
  ui::ZorvaCheckbox* checkbox_ = nullptr;
  QLabel* agreement_ = nullptr;
  ui::ZorvaButton* continue_ = nullptr;
  ThreeDotLoadingIndicator* dots_ = nullptr;
  // Code step.
  AppText* codeTitle_ = nullptr;
  QLabel* codeSubtitle_ = nullptr;
  ui::ZorvaPinCode* pin_ = nullptr;
  CountdownButton* countdown_ = nullptr;
};

}  // namespace zorva
