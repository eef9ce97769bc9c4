#pragma once
// The pill above the desktop card while connected: where split tunnelling
// exists and the user has not closed it, it asks whether some domains or IPs
// should bypass the VPN and leads to the rules.
#include "platform/state/consumer_widget.h"

namespace zorva {

class AppText;
class QeltIconButton;
class QeltTextButton;

class DesktopSplitTunnelingReminder : public ConsumerWidget {
 public:
  static constexpr int kHeight = 40, kMaxWidth = 430;
  explicit DesktopSplitTunnelingReminder(ProviderContainer& container, QWidget* parent = nullptr);

  // Whether the reminder has something to say now.
  bool wanted() const { return wanted_; }
  QSize sizeHint() const override;
  // Called when `wanted` changes.
  std::function<void()> onWantedChanged;

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  AppText* question_;
  QeltTextButton* action_;
  QeltIconButton* close_;
  bool wanted_ = false;
};

}  // namespace zorva
