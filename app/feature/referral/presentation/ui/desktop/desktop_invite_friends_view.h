#pragma once
// The invitation page of the desktop layout: the headline panel with the
// invite code and "Share link", the totals with the way into the history,
// and the three steps, in a list with pull to refresh. With its own rail
// (the mobile route at desktop width) the rail sits beside the content.
#include <QPointer>
#include <functional>
#include <memory>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class InvitationNavigationRail;
struct ReferralStatModel;
struct UserModel;
class InviteLinkShare;
class RefreshScrollView;

struct DesktopInvitationActions {
  std::function<void()> onViewAll;
  std::function<void(int)> onRailDestination;
  std::function<void()> onProfile;
};

class DesktopInviteFriendsView : public ConsumerWidget {
 public:
  DesktopInviteFriendsView(ProviderContainer& container, bool showNavigationRail, DesktopInvitationActions actions,
                           QWidget* parent = nullptr, Clock& clock = Clock::system());
  ~DesktopInviteFriendsView() override;

  bool showsNavigationRail() const { return showNavigationRail_; }
  InvitationNavigationRail* rail() const { return rail_; }
  RefreshScrollView* list() const { return list_; }
  const InviteLinkShare& share() const { return *share_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildContent();
  QWidget* buildHero(const UserModel* user);
  QWidget* buildCodeField(const QString& code);
  QWidget* buildSummary(const ReferralStatModel* stats);
  QWidget* buildSteps();
  void copyCode(const QString& code);

  bool showNavigationRail_;
  DesktopInvitationActions actions_;
  Clock* clock_;
  std::unique_ptr<InviteLinkShare> share_;
  InvitationNavigationRail* rail_ = nullptr;
  RefreshScrollView* list_ = nullptr;
};

}  // namespace zorva
