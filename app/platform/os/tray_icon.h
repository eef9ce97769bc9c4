#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/state/provider.h"

class QSystemTrayIcon;

namespace zorva {

// One entry of the tray's context menu, as tests read it.
struct TrayMenuItem {
  enum class Kind { normal, checkbox, separator };
  Kind kind = Kind::normal;
  QString key;  // the translation key, "tray.open"; empty for a separator
  QString label;
  bool enabled = true;
  bool checked = false;
  std::function<void()> action;  // none for a disabled item
};

// Clicks on the icon itself.
class TrayListener {
 public:
  virtual ~TrayListener() = default;
  virtual void onTrayIconMouseDown() {}       // left button
  virtual void onTrayIconRightMouseDown() {}  // right button
};

// The notification-area icon with its menu.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // An asset path ("assets/icon/windows/tray_icon_connected.ico").
  virtual void setIcon(const QString& assetPath) = 0;
  // Replaces the whole menu; the last one handed over wins.
  virtual void setContextMenu(std::vector<TrayMenuItem> items) = 0;
  virtual void popUpContextMenu() = 0;
  // Takes the icon off the task bar for good.
  virtual void destroy() = 0;
  virtual void addListener(TrayListener* listener) = 0;
  virtual void removeListener(TrayListener* listener) = 0;
  // The toolkit's icon that shows balloons, or null without a tray host.
  virtual QSystemTrayIcon* systemTrayIcon() const { return nullptr; }
};

// A QSystemTrayIcon with a QMenu; without a tray host it logs that once and
// keeps the menu model, so the window stays reachable by a second start.
std::shared_ptr<TrayIcon> makeSystemTrayIcon();

extern const Provider<std::shared_ptr<TrayIcon>> trayIconProvider;

}  // namespace zorva
