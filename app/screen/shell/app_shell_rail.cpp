/*
 * Adapts the desktop notification rail to the ShellRail interface. Inputs flow down through
 * setInputs(), which stores them and translates them into the inner rail's parameters; clicks flow
 * back through callbacks that look up the stored inputs when they fire.
 */
#include <QHBoxLayout>

#include "component/shell/shell_rail.h"
#include "feature/notification/presentation/ui/desktop/desktop_notification_navigation_rail.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {
// The shell's inputs onto the rail with the notification panel and the
// profile menu.
class AppShellRail : public ShellRail {
 public:
  explicit AppShellRail(ProviderContainer& container) {
    setObjectName("shell_rail");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rail_ = new DesktopNotificationNavigationRail(container, {}, this);
    l->addWidget(rail_);
  }

  void setInputs(ShellRailInputs inputs) override {
    inputs_ = std::move(inputs);
    DesktopNotificationNavigationRailParams p;
    p.selectedIndex = inputs_.selectedIndex;
    p.isProfileSelected = inputs_.isProfileSelected;
    p.onDestinationSelected = [this](int index) {
      // The callback is copied before the call, because switching the branch can lead to
      // setInputs(), which would replace the function while it runs.
      if (auto cb = inputs_.onDestinationSelected) cb(index);
    };
    p.onProfilePressed = [this] {
      if (auto cb = inputs_.onProfileSelected) cb();
    };
    p.onLogout = [this] {
      if (auto cb = inputs_.onLogout) cb();
    };
    p.isExtended = inputs_.extended;
    p.enableNotificationPopover = inputs_.canOpenNotifications;
    p.enableProfileMenu = inputs_.canOpenProfileMenu;
    rail_->setParams(std::move(p));
  }
  const ShellRailInputs& inputs() const override { return inputs_; }
  // The scaffold takes the rail's width from this hint when it places it.
  QSize sizeHint() const override { return rail_->sizeHint(); }

 private:
  DesktopNotificationNavigationRail* rail_;
  ShellRailInputs inputs_;
};
}  // namespace

// Returned without a parent; the caller takes ownership.
ShellRail* makeAppShellRail(ProviderContainer& container) { return new AppShellRail(container); }

}  // namespace zorva
