#pragma once
// The desktop side rail with its floating layers: destination 4 opens the
// notification panel and the profile destination the profile menu, each
// beside the rail, instead of calling back (while enabled). A layer takes the
// focus when it opens; Escape within it, a tap outside both it and the rail,
// or its own action closes it. Tab stays within the open layer.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "feature/notification/presentation/ui/notification_activation.h"
#include "platform/stream/subscription.h"

namespace zorva {

class DesktopAppNavigationRail;
class ProviderContainer;

enum class DesktopRailOverlay { none, notification, profile };

struct DesktopNotificationNavigationRailParams {
  std::optional<int> selectedIndex;  // 0-4, or none
  bool isProfileSelected = false;
  std::function<void(int)> onDestinationSelected;
  std::function<void()> onProfilePressed;
  std::function<void()> onLogout;
  bool isExtended = false;
  bool enableNotificationPopover = false;
  bool enableProfileMenu = false;
  // Where a notification row opens its location; the router's push when none.
  NotificationPush push;
};

class DesktopNotificationNavigationRail : public QWidget {
 public:
  static constexpr int kNotificationIndex = 4;
  // The layers' places, from the rail's top-left corner: x from the rail's
  // width, y from the window's height (never above the rail's top).
  static constexpr int kPopoverInsetX = 4;
  static constexpr int kPopoverFromBottom = 24 + 80 + 312;
  static constexpr int kMenuInsetX = 8;
  static constexpr int kMenuFromBottom = 24 + 96 + 24;

  DesktopNotificationNavigationRail(ProviderContainer& container,
                                    DesktopNotificationNavigationRailParams params,
                                    QWidget* parent = nullptr);
  ~DesktopNotificationNavigationRail() override;

  // New inputs from the parent; a layer whose enabling flag went off closes.
  void setParams(DesktopNotificationNavigationRailParams params);
  const DesktopNotificationNavigationRailParams& params() const { return p_; }

  DesktopRailOverlay openOverlay() const { return overlay_; }
  // The open layer (the panel or the menu), or null.
  QWidget* layer() const { return layer_; }
  DesktopAppNavigationRail* rail() const { return rail_; }
  // Where the open layer's top-left corner is, from the rail's top-left corner.
  QPoint layerOffset() const;
  int railWidth() const;

  void handleDestination(int index);
  void handleProfilePressed();
  void hideOverlay();

  QSize sizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent*) override;
  void moveEvent(QMoveEvent*) override;

 private:
  void toggleOverlay(DesktopRailOverlay overlay);
  void showLayer();
  void placeLayer();
  void syncRail();
  bool withinTapGroup(QPoint global) const;
  bool withinLayer(const QObject* target) const;
  bool moveFocusWithinLayer(bool next);
  void selectProfile();
  void selectLogout();

  ProviderContainer* container_;
  DesktopNotificationNavigationRailParams p_;
  DesktopAppNavigationRail* rail_;
  DesktopRailOverlay overlay_ = DesktopRailOverlay::none;
  QPointer<QWidget> layer_;
  QPointer<QWidget> window_;
  Subscription userSub_;
};

}  // namespace zorva
