#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/channel/method_channel.h"
#include "platform/state/provider.h"

namespace zorva {

inline const QString kMenuChannel = QStringLiteral("com.zorvavpn.app/menu");

// What a native menu bar may ask of the application.
struct MenuActions {
  std::function<QCoro::Task<>()> onHelpCenter;
  std::function<QCoro::Task<>()> onPreferences;
  std::function<QCoro::Task<>()> onCloseWindow;
  std::function<QCoro::Task<>()> onQuit;
};

// Serves "com.zorvavpn.app/menu" from construction to destruction.
class MenuHandler : public InfraLogger<MenuHandler> {
 public:
  MenuHandler(std::shared_ptr<channel::MethodChannelRegistry> channels, MenuActions actions);
  ~MenuHandler();
  MenuHandler(const MenuHandler&) = delete;
  MenuHandler& operator=(const MenuHandler&) = delete;

  // Runs the action of the method and waits for it; other methods get
  // "UNSUPPORTED_METHOD".
  QCoro::Task<channel::MethodResponse> handleMethodCall(channel::MethodCall call);

 private:
  std::shared_ptr<channel::MethodChannelRegistry> channels_;
  std::shared_ptr<MenuActions> actions_;
};

extern const Provider<std::shared_ptr<MenuHandler>> menuHandlerProvider;

}  // namespace zorva
