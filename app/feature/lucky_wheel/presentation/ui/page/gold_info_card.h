#pragma once
// The coins collected toward the one-day Standard membership that 100 coins
// buy: an orange band with the card logo behind a white card with the title,
// the coin counter "n/100" and the coin icon that coin flights land on.
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class AnimatedCounter;

class GoldInfoCard : public ConsumerWidget {
 public:
  static constexpr Milliseconds kCountUp{1760};
  GoldInfoCard(ProviderContainer& container, CounterKey counterKey, QWidget* parent = nullptr);
  AnimatedCounter* counter() const { return counter_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  CounterKey counterKey_;
  AnimatedCounter* counter_ = nullptr;
  QWidget* title_ = nullptr;
  QWidget* desc_ = nullptr;
  int shown_ = 0;
};

}  // namespace zorva
