#pragma once
// The two sheets about the system's VPN permission: one asks for it, the
// other explains in three steps how to grant it in the system settings.
#include <functional>
#include <memory>

#include "platform/os/system_settings.h"
#include "platform/state/consumer_widget.h"
#include "platform/state/provider.h"

namespace zorva {

class QeltButton;
class QeltIconButton;
class RoutePageRegistry;

// The system's settings pages; tests record what was opened.
extern const Provider<std::shared_ptr<SystemSettingsOpener>> systemSettingsOpenerProvider;

class VpnPermissionRequestSheet : public ConsumerWidget {
 public:
  VpnPermissionRequestSheet(ProviderContainer& container, std::function<void()> onContinue,
                            std::function<void()> onNotNow, QWidget* parent = nullptr);
  QeltButton* continueButton() const { return continue_; }
  QeltButton* notNowButton() const { return notNow_; }
  QeltIconButton* closeButton() const { return close_; }

 protected:
  void build() override;

 private:
  QeltButton* continue_;
  QeltButton* notNow_;
  QeltIconButton* close_;
};

class VpnPermissionDeniedSheet : public ConsumerWidget {
 public:
  VpnPermissionDeniedSheet(ProviderContainer& container, std::function<void()> onOpenSettings,
                           std::function<void()> onNotNow, QWidget* parent = nullptr);
  QeltButton* openSettingsButton() const { return open_; }
  QeltButton* notNowButton() const { return notNow_; }
  QeltIconButton* closeButton() const { return close_; }

 protected:
  void build() override;

 private:
  QeltButton* open_;
  QeltButton* notNow_;
  QeltIconButton* close_;
};

// Both routes: Continue closes and then runs the route's action (when given);
// Open System Settings closes and then opens the VPN settings page; Not now
// and the close button only close.
void registerVpnPermissionSheets(RoutePageRegistry& registry);

}  // namespace zorva
