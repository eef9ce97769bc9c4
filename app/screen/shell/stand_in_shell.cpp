/*
 * Provides a plain frame with a rail beside the branch stacks on desktop widths and the stacks
 * alone on narrower ones. Branch changes and resizes request a build, and build() derives the
 * rail's state from the width and the current branch. Rail clicks go through selectDestination()
 * or selectProfile(), and all but Home pass the sign-in check before they switch or push.
 */
#include "screen/shell/stand_in_shell.h"

#include <QHBoxLayout>

#include "component/shell/desktop_app_navigation_rail.h"
#include "core/network/auth_notifier.h"
#include "core/router/app_route_table.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/router/switch_tab.h"
#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {
constexpr int kStandInRailInset = 12;
constexpr int kExpandedRailMinWidth = 1280;
}  // namespace

// Must stay the inverse of destinationOfBranch(). An empty result makes selectDestination() test
// for the notification entry next.
std::optional<int> StandInShell::branchOfDestination(int destination) {
  switch (destination) {
    case 0:
      return kHomeBranch;
    case 1:
      return kDevicesBranch;
    case 2:
      return kMembershipBranch;
    case 3:
      return kInviteBranch;
    default:
      return std::nullopt;
  }
}

// The profile branch has no destination and gives -1; the rail marks it through isProfileSelected.
int StandInShell::destinationOfBranch(int branch) {
  switch (branch) {
    case kHomeBranch:
      return 0;
    case kDevicesBranch:
      return 1;
    case kMembershipBranch:
      return 2;
    case kInviteBranch:
      return 3;
    default:
      return -1;
  }
}

StandInShell::StandInShell(ProviderContainer& container, NavigationShell& shell, QWidget* parent)
    : ConsumerWidget(container, parent), shell_(shell) {
  setObjectName("stand_in_shell");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  rail_ = new DesktopAppNavigationRail(container, {}, this);
  row->addWidget(rail_);
  // The stretch of 1 gives the stacks all width the rail leaves, and the full width once it is
  // hidden.
  row->addWidget(shell.branchStacks(), 1);
  connect(&shell, &NavigationShell::currentIndexChanged, this, [this] { requestBuild(); });
  requestBuild();
}

bool StandInShell::signedIn() const {
  return container().read(authNotifierProvider.notifier())->isSignedIn();
}

// Runs the action at once or drops it: it is not resumed after sign-up, so the user has to choose
// again.
void StandInShell::requireSignIn(const std::function<void()>& then) {
  if (signedIn()) {
    then();
    return;
  }
  auto router = container().read(routerProvider);
  SignUpRoute{}.push(*router);
}

void StandInShell::selectDestination(int destination) {
  if (auto branch = branchOfDestination(destination)) {
    if (*branch == kHomeBranch) {
      switchTab(*branch, shell_);
      return;
    }
    requireSignIn([this, b = *branch] { switchTab(b, shell_); });
    return;
  }
  if (destination == DesktopAppNavigationRail::kNotificationIndex) {
    requireSignIn([this] { NotificationCenterRoute{}.push(*container().read(routerProvider)); });
  }
}

void StandInShell::selectProfile() {
  requireSignIn([this] { switchTab(kProfileBranch, shell_); });
}

void StandInShell::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Rail visibility, margins and the wide form all depend on the width, so each resize needs a
  // build.
  requestBuild();
}

void StandInShell::build() {
  // Watched for its effect only: the value is not used here, but a change of it leads to another
  // build.
  watch(authNotifierProvider);
  const bool desktop = isDesktopWidth(width());
  rail_->setVisible(desktop);
  // On desktop the inset of 12 applies left, above and below; the right side stays at 0 so the
  // content reaches the edge.
  if (auto* row = layout()) row->setContentsMargins(desktop ? kStandInRailInset : 0, desktop ? kStandInRailInset : 0, 0,
                                                    desktop ? kStandInRailInset : 0);
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  setAutoFillBackground(true);
  if (!desktop) return;
  DesktopAppNavigationRailParams params;
  params.selectedIndex = destinationOfBranch(shell_.currentIndex());
  params.isProfileSelected = shell_.currentIndex() == kProfileBranch;
  // Measured on the shell's own width: 1100 gives the narrow rail, 1300 the wide one.
  params.isExpanded = width() >= kExpandedRailMinWidth;
  params.onDestinationSelected = [this](int i) { selectDestination(i); };
  params.onProfilePressed = [this] { selectProfile(); };
  const auto& old = rail_->params();
  // The rail is updated only when something visible changed. The callback test catches the first
  // build, where the values could equal the defaults and the rail would stay without callbacks.
  // Later builds can keep the old callbacks, as they capture only this.
  if (old.selectedIndex != params.selectedIndex || old.isProfileSelected != params.isProfileSelected ||
      old.isExpanded != params.isExpanded || !old.onDestinationSelected)
    rail_->setParams(std::move(params));
}

}  // namespace zorva
