#pragma once
// The desktop side rail as the shell scaffold drives it. The rail owns its
// notifications pop-over and profile menu: destination 4 with
// canOpenNotifications toggles the pop-over instead of calling back; the
// profile entry with canOpenProfileMenu toggles a menu whose items call
// onProfileSelected or onLogout; without them it calls back directly.
#include <QWidget>
#include <functional>
#include <optional>

namespace zorva {

struct ShellRailInputs {
  std::optional<int> selectedIndex;
  bool isProfileSelected = false;
  std::function<void(int)> onDestinationSelected;
  std::function<void()> onProfileSelected;
  std::function<void()> onLogout;
  bool extended = false;
  bool canOpenNotifications = false;
  bool canOpenProfileMenu = false;
};

class ShellRail : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void setInputs(ShellRailInputs inputs) = 0;
  virtual const ShellRailInputs& inputs() const = 0;
};

class ProviderContainer;

// The application's rail over the desktop navigation rail view.
ShellRail* makeAppShellRail(ProviderContainer& container);

}  // namespace zorva
