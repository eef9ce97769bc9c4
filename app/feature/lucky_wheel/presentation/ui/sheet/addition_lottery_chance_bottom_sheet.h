#pragma once
// The extra-chances sheet: the two tasks that earn draws. "Invite" closes the
// sheet and opens the invite dialog; the ad task runs the rewarded-ad runner
// and, once the reward is earned, grants the entry through the controller.
#include <QDateTime>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;
class QeltIconButton;
struct CheckInState;
struct WatchAdsState;

class AdditionLotteryChanceBottomSheet : public ConsumerWidget {
 public:
  // The watch-ad control as the table chooses it.
  enum class AdControl { spinner, unavailableText, loading, watch, retry, later, completed };
  struct AdControlChoice {
    AdControl control;
    bool enabled;
  };
  static AdControlChoice chooseAdControl(const CheckInState& s, const WatchAdsState& ads, const QDateTime& now);

  explicit AdditionLotteryChanceBottomSheet(ProviderContainer& container, QWidget* parent = nullptr);

  AdControl adControl() const { return control_; }
  QeltButton* watchButton() const { return watchButton_; }
  QeltButton* inviteButton() const { return inviteButton_; }
  QWidget* adIcon() const { return adIcon_; }

  void loadAndShowWatchAd();

 protected:
  void build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void handleWatchAdReward();
  bool adIconTappable() const;

  AdControl control_ = AdControl::spinner;
  QWidget* body_ = nullptr;
  QeltButton* watchButton_ = nullptr;
  QeltButton* inviteButton_ = nullptr;
  QWidget* adIcon_ = nullptr;
};

// Opens the sheet through the shared launcher (white, not draggable, top
// corners 24) from `context`.
void openGetLotteryChanceSheet(QWidget* context, ProviderContainer& container);

}  // namespace zorva
