#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"

#include <QHBoxLayout>

#include "core/router/app_routes.h"
#include "platform/router/router.h"
#include "view/component/shell/shell_rail.h"

namespace zorva {

namespace {

// The application shell's rail stands behind it until the notification
// rail with its own pop-over replaces it here.
class ShellBackedInvitationRail : public InvitationNavigationRail {
 public:
  ShellBackedInvitationRail(ProviderContainer& container, InvitationNavigationRailParams params, QWidget* parent)
      : InvitationNavigationRail(parent), params_(std::move(params)) {
    setObjectName("invitation_navigation_rail");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    rail_ = makeAppShellRail(container);
    rail_->setParent(this);
    row->addWidget(rail_);
    sync();
  }
  void setExtended(bool extended) override {
    if (extended == params_.extended) return;
    params_.extended = extended;
    sync();
  }
  bool isExtended() const override { return params_.extended; }

 private:
  void sync() {
    ShellRailInputs in;
    in.selectedIndex = kInvitationIndex;
    in.isProfileSelected = false;
    in.onDestinationSelected = params_.onDestinationSelected;
    in.onProfileSelected = params_.onProfileSelected;
    in.extended = params_.extended;
    in.canOpenNotifications = true;
    in.canOpenProfileMenu = false;
    rail_->setInputs(std::move(in));
  }

  InvitationNavigationRailParams params_;
  ShellRail* rail_;
};

}  // namespace

InvitationNavigationRail* makeInvitationNavigationRail(ProviderContainer& container,
                                                       InvitationNavigationRailParams params, QWidget* parent) {
  return new ShellBackedInvitationRail(container, std::move(params), parent);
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
