#pragma once
// "Daily check-in": the streak summary, the month calendar of check-in days
// and the challenge progress bar. Only the back button, the calendar's arrows
// and the reward badges take taps; nothing here sends a request.
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

class CustomCalendar;
class CheckInProgressWidget;

class LotteryRecords : public ConsumerWidget {
 public:
  LotteryRecords(ProviderContainer& container, std::function<void()> onBack, QWidget* parent = nullptr);
  CustomCalendar* calendar() const { return calendar_; }
  CheckInProgressWidget* progress() const { return progress_; }

 protected:
  void build() override;

 private:
  std::function<void()> onBack_;
  QWidget* title_ = nullptr;
  QWidget* beat_ = nullptr;
  QWidget* days_ = nullptr;
  QWidget* caption_ = nullptr;
  CustomCalendar* calendar_ = nullptr;
  CheckInProgressWidget* progress_ = nullptr;
};

}  // namespace zorva
