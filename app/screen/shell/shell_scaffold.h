#pragma once
// The frame of the five main branches. By the width its parent gives it
// (from 960: desktop) it puts the branch content beside the desktop rail or
// above three bottom tabs; the rail is wide from a window of 1280. A layout
// swap moves the navigation shell's branch stacks into the other layout, so
// every branch keeps its pages. Every destination but Connection needs a
// signed-in user; a signed-out one is sent to sign-up.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "component/shell/shell_rail.h"
#include "core/model/enums.h"
#include "platform/router/navigation_shell.h"
#include "platform/stream/subscription.h"
#include "platform/time/clock.h"

namespace zorva {

class ProviderContainer;
class RedDot;

// What the scaffold uses of the rest of the application.
struct ShellServices {
  // Whether the user is signed in; none while the state has no value yet.
  std::function<std::optional<bool>()> authenticated;
  std::function<int()> unreadCount;  // 0 without a user
  std::function<void()> pushSignUp;
  std::function<void()> pushNotificationCenter;
  std::function<void()> goHome;
  // The desktop sign-out dialog; true once it signed the user out.
  std::function<QCoro::Task<bool>(QWidget* context)> showLogoutDialog;
  std::function<void(HapticFeedbackType)> haptic;
  std::function<ShellRail*()> makeRail;
  // Calls back when what the layouts show may have changed.
  std::function<Subscription(std::function<void()>)> onChange;

  static ShellServices fromContainer(ProviderContainer& container);
};

class ShellScaffold : public QWidget {
 public:
  static constexpr int kDesktopWidth = 960;
  static constexpr int kExtendedWindowWidth = 1280;

  ShellScaffold(NavigationShell& shell, ShellServices services, QWidget* parent = nullptr,
                Clock& clock = Clock::system());
  ~ShellScaffold() override;

  bool isDesktop() const { return desktop_; }
  ShellRail* rail() const { return rail_; }
  QWidget* bottomBar() const { return bottomBar_; }
  int railGap() const;
  // The mobile profile tab's dot.
  bool profileDotShown() const;
  QList<QWidget*> tabs() const { return tabs_; }
  // The rail's callbacks and the tabs' taps.
  void handleDestination(int destination);
  void openProfile();
  void openLogout();
  void tapTab(int tab);
  bool requireAuthentication();
  // The layout decision for a width.
  static bool desktopFor(double width) { return width >= kDesktopWidth; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void chooseLayout();
  void rebuild();
  void buildDesktop();
  void buildMobile();
  void placeDesktop();
  void placeMobile();
  static QCoro::Task<> runLogout(QPointer<ShellScaffold> self,
                                 std::function<QCoro::Task<bool>(QWidget*)> dialog,
                                 std::function<void()> goHome);

  // The router owns the shell; it may go first.
  QPointer<NavigationShell> shell_;
  ShellServices s_;
  Clock* clock_;
  bool desktop_ = false;
  bool built_ = false;
  ShellRail* rail_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  QList<QWidget*> tabs_;
  int tabsBranch_ = -1;
  int tabsUnread_ = -1;
  Subscription changes_;
};

}  // namespace zorva
