#pragma once
// "Resend" after a countdown: 60 at the start, one a second down to 0, the
// button one second later. A tap runs onResend; a success restarts the
// countdown, a failure gives the button back at once. The timer is the
// widget's own, so it ends with it, and a late answer finds it gone.
#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/theme/zorva_values.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class AppText;
class QeltTextButton;
class RotatingSpinner;

struct CountdownButtonParams {
  std::function<QCoro::Task<bool>()> onResend;
  std::function<void()> onResendSuccess;
  std::optional<ui::ZorvaInsets> padding;  // none: the small spacing step all round
};

class CountdownButton : public ConsumerWidget {
 public:
  static constexpr int kSeconds = 60;
  CountdownButton(ProviderContainer& container, CountdownButtonParams params, QWidget* parent = nullptr,
                  Clock& clock = Clock::system());

  int secondsLeft() const { return secondsLeft_; }
  bool isCounting() const { return counting_; }
  bool isResending() const { return resending_; }
  QeltTextButton* resendButton() const { return button_; }
  // What is shown: the countdown or resending label.
  AppText* label() const { return label_; }

 protected:
  void build() override;

 private:
  void startTimer();
  void tick();
  void handleResend();
  static QCoro::Task<> runResend(QPointer<CountdownButton> self, std::function<QCoro::Task<bool>()> onResend);

  CountdownButtonParams p_;
  Clock* clock_;
  int secondsLeft_ = kSeconds;
  bool counting_ = false;
  bool resending_ = false;
  Timer timer_;
  RotatingSpinner* spinner_ = nullptr;
  AppText* label_ = nullptr;
  QeltTextButton* button_ = nullptr;
};

}  // namespace zorva
