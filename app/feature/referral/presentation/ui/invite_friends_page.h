#pragma once
// The invite-friends page in the mobile layout: the banner, what an
// invitation earns, the totals, the code, "Share link" and the steps, under
// an app bar that the scroll position fades in over the banner's end. From
// 960 wide it shows the desktop invitation view with its own rail instead;
// the form is chosen again at every build.
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/logger/logger.h"
#include "feature/referral/presentation/ui/desktop/desktop_invite_friends_view.h"
#include "platform/state/consumer_widget.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

namespace zorva {

class InviteLinkShare;
class QeltButton;
class QeltIconButton;
class ReferralBanner;
class ScrollView;

struct InviteFriendsActions {
  std::function<void()> onBack;
  std::function<void()> onViewAll;
  std::function<void(int)> onRailDestination;
  std::function<void()> onProfile;
};

// The header and back-button progress (0 to 1) and what they drive.
struct InviteFriendsAppBarLook {
  QColor background;
  QColor title;
  QColor icon;
  double iconOffset = 0;
  double iconOpacity = 1;

  static InviteFriendsAppBarLook at(double header, double icon);
};

class InviteFriendsPage : public ConsumerWidget, public PresLogger<InviteFriendsPage> {
 public:
  static constexpr double kAppBarHeight = 44;
  static constexpr double kHeaderRange = 32;
  static constexpr double kIconRange = 82;

  InviteFriendsPage(ProviderContainer& container, InviteFriendsActions actions, QWidget* parent = nullptr,
                    Clock& clock = Clock::system());
  ~InviteFriendsPage() override;

  bool isDesktopForm() const { return desktop_; }
  DesktopInviteFriendsView* desktopView() const { return desktopView_; }
  ScrollView* scroll() const { return scroll_; }
  QeltButton* shareButton() const { return share_; }
  QeltIconButton* backButton() const { return back_; }
  QWidget* appBar() const;
  double bannerHeight() const { return bannerHeight_; }
  double headerValue() const { return header_; }
  double iconValue() const { return icon_; }
  bool scrollTriggersInstalled() const { return triggersInstalled_; }
  const InviteLinkShare& linkShare() const { return *linkShare_; }
  // The page's scroll offset moved to `offset`, as the listeners see it.
  void scrollTo(double offset);

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent*) override;

 private:
  class AppBar;
  void buildMobile();
  void scheduleMobileScrollInitialization();
  std::optional<double> appBarHeight() const;
  void headerTrigger(double start);
  void iconTrigger(double start);
  void appBarChanged();
  void placeAppBar();

  InviteFriendsActions actions_;
  Clock* clock_;
  std::unique_ptr<InviteLinkShare> linkShare_;
  double bannerHeight_;
  bool desktop_ = false;
  bool triggersInstalled_ = false;
  bool initScheduled_ = false;
  double header_ = 0;
  double icon_ = 0;
  QWidget* mobile_ = nullptr;
  ScrollView* scroll_ = nullptr;
  AppBar* appBar_ = nullptr;
  ReferralBanner* banner_ = nullptr;
  bool skyShown_ = false;
  Subscription skyListener_;
  QeltIconButton* back_ = nullptr;
  QeltButton* share_ = nullptr;
  DesktopInviteFriendsView* desktopView_ = nullptr;
  std::vector<Subscription> triggers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
