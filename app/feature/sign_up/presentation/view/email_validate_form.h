#pragma once
// The code step of the narrow sign-up page: where the code went (masked), the
// six digit boxes and "Resend" after its countdown. By default it resends
// through the sign-up controller and confirms with a toast.
#include <qcoro/qcorotask.h>
#include <QWidget>
#include <functional>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class AppText;
class CountdownButton;
namespace ui {
class ZorvaPinCode;
}

struct EmailValidateFormParams {
  std::function<void(const QString& code)> onCompleted;
  std::function<QCoro::Task<bool>()> onResend;  // none: the sign-up controller's resend
  std::function<void()> onResendSuccess;        // none: "Verification code resent."
  QString email;
};

class EmailValidateForm : public ConsumerWidget {
 public:
  static constexpr int kLargeScreenMaxWidth = 420;
  EmailValidateForm(ProviderContainer& container, EmailValidateFormParams params, QWidget* parent = nullptr,
                    Clock& clock = Clock::system());
  ui::ZorvaPinCode* pinCode() const { return pin_; }
  CountdownButton* countdown() const { return countdown_; }
  QLabel* description() const { return description_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void centreColumn();
  EmailValidateFormParams p_;
  AppText* title_ = nullptr;
  QLabel* description_ = nullptr;
  ui::ZorvaPinCode* pin_ = nullptr;
  CountdownButton* countdown_ = nullptr;
  QWidget* column_ = nullptr;
  int maxColumnWidth_ = QWIDGETSIZE_MAX;
};

// The sign-up controller's resend, as the countdown asks for it.
QCoro::Task<bool> resendThroughSignUpController(ProviderContainer* container);

}  // namespace zorva
