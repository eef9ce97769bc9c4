#pragma once
// The side rail that the invitation pages carry themselves (outside the
// desktop shell): Invitation selected, the notifications destination opening
// the rail's own pop-over, the profile destination calling back directly,
// no sign-out. Built through makeInvitationNavigationRail, the one place
// that decides which rail view stands behind it.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace zorva {

class ProviderContainer;
class Router;

struct InvitationNavigationRailParams {
  std::function<void(int)> onDestinationSelected;
  std::function<void()> onProfileSelected;
  bool extended = false;
};

class InvitationNavigationRail : public QWidget {
 public:
  static constexpr int kInvitationIndex = 3;
  static constexpr int kExtendedMinWidth = 1280;

  using QWidget::QWidget;
  virtual void setExtended(bool extended) = 0;
  virtual bool isExtended() const = 0;
};

InvitationNavigationRail* makeInvitationNavigationRail(ProviderContainer& container,
                                                       InvitationNavigationRailParams params,
                                                       QWidget* parent = nullptr);

// Where a destination chosen in the invitation pages' rail leads: 0 Home,
// 1 devices, 2 the desktop membership centre; the Invitation destination
// and any other index lead nowhere.
std::optional<QString> invitationRailLocation(int index);
// Goes there (replacing the current location), or does nothing.
void navigateFromInvitationRail(Router& router, int index);

}  // namespace zorva
