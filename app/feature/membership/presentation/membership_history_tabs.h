#pragma once
// The history filter: All, Premium, Pro, Standard on an opaque 52 high bar;
// a tap sets the tab filter and gives a light haptic.
#include "platform/state/consumer_widget.h"

namespace zorva {

namespace ui {
class ZorvaTabBar;
}

class MembershipHistoryTabs : public ConsumerWidget {
 public:
  static constexpr int kHeight = 52;

  explicit MembershipHistoryTabs(ProviderContainer& container, QWidget* parent = nullptr);
  ui::ZorvaTabBar* tabBar() const { return bar_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  ui::ZorvaTabBar* bar_ = nullptr;
};

}  // namespace zorva
