/*
 * Puts the desktop notification rail behind the InvitationNavigationRail interface and maps rail
 * destinations to routes. The wrapper keeps the caller's parameters and derives the inner rail's
 * full parameter set from them, at construction and again when the extended state changes. The
 * navigation helpers are free functions that do not touch the rail itself.
 */
#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"

#include <QHBoxLayout>

#include "core/router/app_routes.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "platform/router/router.h"

namespace zorva {

namespace {

class NotificationRailForInvitation : public InvitationNavigationRail {
 public:
  static constexpr int kInset = 12;

  NotificationRailForInvitation(ProviderContainer& container, InvitationNavigationRailParams params, QWidget* parent)
      : InvitationNavigationRail(parent), params_(std::move(params)) {
    setObjectName("invitation_navigation_rail");
    // Inset as in the desktop shell: 12 from the left, top and bottom edges.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInset, kInset, 0, kInset);
    // railParams() reads params_, which the initialiser list has filled by now. The inner rail is
    // a child and is deleted with this widget.
    rail_ = new DesktopNotificationNavigationRail(container, railParams(), this);
    row->addWidget(rail_);
  }
  void setExtended(bool extended) override {
    // The pages call this on every resize, so an unchanged state must not set the inner rail's
    // parameters again.
    if (extended == params_.extended) return;
    params_.extended = extended;
    rail_->setParams(railParams());
  }
  bool isExtended() const override { return params_.extended; }

 private:
  DesktopNotificationNavigationRailParams railParams() const {
    DesktopNotificationNavigationRailParams p;
    p.selectedIndex = kInvitationIndex;
    p.isProfileSelected = false;
    // Copied and not moved, because params_ has to supply the callbacks again at the next
    // setExtended.
    p.onDestinationSelected = params_.onDestinationSelected;
    p.onProfilePressed = params_.onProfileSelected;
    p.isExtended = params_.extended;
    p.enableNotificationPopover = true;
    p.enableProfileMenu = false;
    return p;
  }

  InvitationNavigationRailParams params_;
  DesktopNotificationNavigationRail* rail_;
};

}  // namespace

InvitationNavigationRail* makeInvitationNavigationRail(ProviderContainer& container,
                                                       InvitationNavigationRailParams params, QWidget* parent) {
  return new NotificationRailForInvitation(container, std::move(params), parent);
}

std::optional<QString> invitationRailLocation(int index) {
  switch (index) {
    case 0:
      return HomeRoute{}.location();
    case 1:
      return DeviceManagementRoute{}.location();
    case 2:
      return DesktopMembershipCenterRoute{}.location();
    default:
      return std::nullopt;
  }
}

void navigateFromInvitationRail(Router& router, int index) {
  if (const auto location = invitationRailLocation(index)) router.go(*location);
}

}  // namespace zorva
