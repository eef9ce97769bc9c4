#pragma once
// The application's content of the desktop navigation rail: five
// destinations (0 Connection, 1 Devices, 2 Membership, 3 Invitation,
// 4 Notifications with the unread dot) and the profile avatar. It decides
// nothing: its creator says what is selected, whose picture and how many
// unread notifications it shows, and what a tap does.
#include <QHash>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

namespace ui {
class ZorvaNavigationRail;
}

struct DesktopAppNavigationRailParams {
  int selectedIndex = 0;
  bool isProfileSelected = false;
  std::function<void(int)> onDestinationSelected;
  std::function<void()> onProfilePressed;
  // The wide rail (236) instead of the narrow one (68).
  bool isExpanded = false;
  // The notification pop-up is open: destination 4 shows as active.
  bool isNotificationOpen = false;
  // The signed-in user's picture (a local file or a network address) and
  // unread notifications; none when signed out.
  std::optional<QString> avatarPath;
  qint64 unreadCount = 0;
};

class DesktopAppNavigationRail : public ConsumerWidget {
 public:
  static constexpr int kNotificationIndex = 4;
  static constexpr int kDestinationCount = 5;

  DesktopAppNavigationRail(ProviderContainer& container, DesktopAppNavigationRailParams params,
                           QWidget* parent = nullptr);
  // New inputs from the creator; the rail is rebuilt.
  void setParams(DesktopAppNavigationRailParams params);
  const DesktopAppNavigationRailParams& params() const { return params_; }

  ui::ZorvaNavigationRail* rail() const { return rail_; }
  // The unread dot is showing on "Notifications".
  bool showsUnreadDot() const { return params_.unreadCount > 0; }

  QSize sizeHint() const override;

 protected:
  void build() override;

 private:
  QCoro::Task<> fetchAvatar(std::optional<QString> path);

  DesktopAppNavigationRailParams params_;
  ui::ZorvaNavigationRail* rail_ = nullptr;
  // Rails already built for the current texts, user and width, by selection:
  // switching branches shows one instead of building the rail again.
  QString contentKey_;
  QHash<int, ui::ZorvaNavigationRail*> built_;
  // The network avatar last asked for, so a build asks once per address.
  std::optional<QString> fetchedAvatar_;
};

}  // namespace zorva
