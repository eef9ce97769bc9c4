#pragma once
// The layout around the shell's branches until the application's own shell
// scaffold registers: from 960 wide the desktop rail beside the branch, below
// that the branch alone. Signed out, every destination but Connection pushes
// the sign-up page.
#include "platform/router/navigation_shell.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class DesktopAppNavigationRail;
class Router;

class StandInShell : public ConsumerWidget {
 public:
  StandInShell(ProviderContainer& container, NavigationShell& shell, QWidget* parent = nullptr);
  DesktopAppNavigationRail* rail() const { return rail_; }

  // Rail destination <-> shell branch: 0 Connection/Home, 1 Devices,
  // 2 Membership (branch 3), 3 Invitation (branch 4); profile is branch 2;
  // 4 Notifications opens the notification centre.
  static std::optional<int> branchOfDestination(int destination);
  static int destinationOfBranch(int branch);

  void selectDestination(int destination);
  void selectProfile();

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool signedIn() const;
  void requireSignIn(const std::function<void()>& then);
  NavigationShell& shell_;
  DesktopAppNavigationRail* rail_ = nullptr;
};

}  // namespace zorva
