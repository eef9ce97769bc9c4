#pragma once
// The lucky wheel page: under a pinned bar the coin card, "Get entries", the
// wheel and the rules link. Opening it checks the user in once; a new
// check-in shows the day's gift, flies the coins into the card and, from a
// 7-day streak on, announces the streak rewards. While a spin or a flight
// runs, back navigation and the page's buttons are refused.
#include <array>
#include <functional>

#include "core/logger/logger.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel_appbar.h"
#include "platform/state/consumer_widget.h"

class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace zorva {

class ScrollView;
class Wheel;
class GoldInfoCard;
class LotteryChanceButton;
class ActivityRuleButton;

class LuckyWheel : public ConsumerWidget {
 public:
  struct Layout {
    double scale = 1;
    double inset = 0;
    double gap = 1;
  };
  // The scale, side inset and gap factor for a window of this logical size.
  static Layout layoutFor(QSizeF window);

  LuckyWheel(ProviderContainer& container, LuckyWheelAppbarActions actions, QWidget* parent = nullptr);
  ~LuckyWheel() override;

  int instanceId() const { return instanceId_; }
  bool checkInExecuted() const { return checkInExecuted_; }
  const CounterKey& counterKey() const { return counterKey_; }
  Wheel* wheel() const { return wheel_; }
  LuckyWheelAppbar* appbar() const { return appbar_; }
  GoldInfoCard* goldCard() const { return gold_; }
  const Layout& currentLayout() const { return layout_; }

  // Public for the page's sequences.
  void markCheckInExecuted() { checkInExecuted_ = true; }
  Timer& streakTimer() { return streakTimer_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void buildBody();
  void applyLayout();

  int instanceId_;
  bool checkInExecuted_ = false;
  CounterKey counterKey_ = makeCounterKey();
  Layout layout_;
  bool bodyBuilt_ = false;
  LuckyWheelAppbar* appbar_ = nullptr;
  ScrollView* scroll_ = nullptr;
  GoldInfoCard* gold_ = nullptr;
  Wheel* wheel_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QHBoxLayout* wheelRow_ = nullptr;
  QHBoxLayout* ruleRow_ = nullptr;
  std::array<QSpacerItem*, 4> gaps_{};
  Timer streakTimer_;
};

}  // namespace zorva
