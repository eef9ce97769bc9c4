#pragma once
// The lucky wheel page's bar: back at the left; at the right the membership
// centre button (where membership cards land) and the streak button with the
// current streak, which opens the records page. All three are off while a
// spin or a reward flight runs; a back tapped meanwhile (the prize flying in
// right after its overlay closed) goes back once the flight has landed.
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltIconButton;
class QeltIconTextButton;

struct LuckyWheelAppbarActions {
  std::function<void()> onBack;
  std::function<void()> onMembershipCentre;
  std::function<void()> onRecords;
};

class LuckyWheelAppbar : public ConsumerWidget {
 public:
  static constexpr int kHeight = 44;
  LuckyWheelAppbar(ProviderContainer& container, LuckyWheelAppbarActions actions, QWidget* parent = nullptr);
  QeltIconButton* backButton() const { return back_; }
  QeltIconButton* membershipButton() const { return membership_; }
  QeltIconTextButton* streakButton() const { return streak_; }

 protected:
  void build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  LuckyWheelAppbarActions actions_;
  bool animating_ = false;
  bool backPending_ = false;
  QeltIconButton* back_;
  QeltIconButton* membership_;
  QeltIconTextButton* streak_;
};

}  // namespace zorva
