#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/desktop/window_notifier.h"
#include "feature/tunnel/data/core_status.h"
#include "platform/os/tray_icon.h"
#include "platform/state/async_providers.h"

namespace zorva {

class Translations;

// The tray icon follows the tunnel status; its menu follows the status, the
// interface language and start at log-on.
class SystemTrayNotifier : public AsyncNotifier<Unit>, public AppLogger<SystemTrayNotifier> {
 public:
  QCoro::Task<Unit> build() override;

  // Rebuilds the whole menu from the current status, texts and auto start.
  void updateTrayMenu();

 private:
  void updateIcon(CoreStatus status);
  std::optional<CoreStatus> currentStatus() const;
};

extern const AsyncNotifierProvider<SystemTrayNotifier> systemTrayNotifierProvider;

// The six entries for a status (none: not known yet) and auto-start state.
std::vector<TrayMenuItem> trayMenuItems(const Translations& t, std::optional<CoreStatus> status,
                                        bool autoStart, std::function<void()> open,
                                        std::function<void()> connectClick,
                                        std::function<void()> toggleAutoStart, std::function<void()> quit);

QString trayIconPathFor(CoreStatus status);

// The connect and disconnect items: a blocked user gets the window and the
// purchase sheet, everyone else the tunnel toggle.
QCoro::Task<> handleTrayConnectClick(ProviderContainer* container);

// Turns clicks on the icon into window and menu actions while it lives.
class TrayEventsListener : public TrayListener {
 public:
  explicit TrayEventsListener(ProviderContainer& container);
  ~TrayEventsListener() override;
  TrayEventsListener(const TrayEventsListener&) = delete;
  TrayEventsListener& operator=(const TrayEventsListener&) = delete;

  void onTrayIconMouseDown() override;
  void onTrayIconRightMouseDown() override;

 private:
  ProviderContainer* container_;
  std::shared_ptr<TrayIcon> tray_;
};

}  // namespace zorva

namespace zorva {

// The window's and the tray's event listeners with the tray notifier kept in
// use: what the root view holds high up for the life of the window.
struct DesktopIntegration {
  std::unique_ptr<WindowEventsListener> window;
  std::unique_ptr<TrayEventsListener> tray;
};
extern const Provider<std::shared_ptr<DesktopIntegration>> desktopIntegrationProvider;

}  // namespace zorva
