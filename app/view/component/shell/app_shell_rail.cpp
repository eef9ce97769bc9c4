/*
 * Adapts the desktop navigation rail to the shell's rail interface. Inputs from the shell are
 * stored and turned into rail parameters by sync(). Taps come back through callbacks that either
 * change state kept here, namely the notification highlight and the profile menu, or are forwarded
 * to the shell's own callbacks.
 */
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>

#include "core/localization/translations_provider.h"
#include "gen/translations.h"
#include "platform/state/provider_container.h"
#include "view/component/shell/shell_rail.h"
#include "view/shell/desktop_app_navigation_rail.h"

namespace zorva {

namespace {
class AppShellRail : public ShellRail {
 public:
  explicit AppShellRail(ProviderContainer& container) : container_(&container) {
    setObjectName("shell_rail");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rail_ = new DesktopAppNavigationRail(container, {}, this);
    l->addWidget(rail_);
  }

  void setInputs(ShellRailInputs inputs) override {
    inputs_ = std::move(inputs);
    // An overlay whose permission went away closes.
    if (!inputs_.canOpenNotifications) notificationsOpen_ = false;
    if (!inputs_.canOpenProfileMenu && menu_) menu_->close();
    sync();
  }
  const ShellRailInputs& inputs() const override { return inputs_; }

 private:
  void sync() {
    DesktopAppNavigationRailParams p;
    p.selectedIndex = inputs_.selectedIndex.value_or(-1);
    p.isProfileSelected = inputs_.isProfileSelected;
    p.isExpanded = inputs_.extended;
    p.isNotificationOpen = notificationsOpen_;
    p.onDestinationSelected = [this](int index) {
      // Without the permission, a tap on the notification entry falls through and is forwarded
      // like any other destination.
      if (index == DesktopAppNavigationRail::kNotificationIndex && inputs_.canOpenNotifications) {
        notificationsOpen_ = !notificationsOpen_;
        sync();
        return;
      }
      notificationsOpen_ = false;
      if (menu_) menu_->close();
      // The callback is copied before the call, so it stays alive if the shell replaces the inputs
      // from inside it.
      if (auto cb = inputs_.onDestinationSelected) cb(index);
    };
    p.onProfilePressed = [this] {
      notificationsOpen_ = false;
      if (!inputs_.canOpenProfileMenu) {
        if (auto cb = inputs_.onProfileSelected) cb();
        return;
      }
      toggleMenu();
    };
    rail_->setParams(p);
  }

  void toggleMenu() {
    if (menu_ && menu_->isVisible()) {
      menu_->close();
      return;
    }
    const auto t = container_->read(translationsProvider);
    if (!menu_) menu_ = new QMenu(this);
    // The menu object is reused but refilled at each opening, so its labels come from the
    // translations current at that moment.
    menu_->clear();
    menu_->addAction(t->pages().desktopNavigation().profile(), this, [this] {
      if (auto cb = inputs_.onProfileSelected) cb();
    });
    menu_->addAction(t->pages().profile().menu().logout(), this, [this] {
      if (auto cb = inputs_.onLogout) cb();
    });
    // Asks for the rail's right edge, 120 pixels above its bottom: a rail 600 high puts the menu
    // at y = 480.
    menu_->popup(mapToGlobal(QPoint(width(), height() - 120)));
  }

  ProviderContainer* container_;
  DesktopAppNavigationRail* rail_;
  ShellRailInputs inputs_;
  bool notificationsOpen_ = false;
  QPointer<QMenu> menu_;
};
}  // namespace

ShellRail* makeAppShellRail(ProviderContainer& container) { return new AppShellRail(container); }

}  // namespace zorva
