#pragma once

#include <QIcon>
#include <QVariant>
#include <functional>
#include <variant>

#include "platform/channel/method_channel.h"

class QWidget;

namespace zorva::runner {

// The icon resource id that a "setAppIcon" call asks for, or the error reply
// its arguments earn.
std::variant<int, channel::MethodResponse> iconIdForArguments(const QVariant& arguments);

// Serves the app-icon channel for the top-level window from construction to
// destruction: swaps the window icon, then refreshes the shortcut icons
// before it replies.
class AppIconChannelHandler {
 public:
  using IconLoader = std::function<QIcon(int iconId)>;
  using ShortcutUpdater = std::function<void(int iconId)>;

  AppIconChannelHandler(channel::MethodChannelRegistry& registry, QWidget& window, IconLoader loadIcon,
                        ShortcutUpdater updateShortcuts);
  ~AppIconChannelHandler();
  AppIconChannelHandler(const AppIconChannelHandler&) = delete;
  AppIconChannelHandler& operator=(const AppIconChannelHandler&) = delete;

  // The icon built into the program for a resource id (null if unreadable).
  static QIcon builtInIcon(int iconId);

 private:
  void handle(const channel::MethodCall& call, channel::MethodReply& reply);

  channel::MethodChannelRegistry& registry_;
  QWidget& window_;
  IconLoader loadIcon_;
  ShortcutUpdater updateShortcuts_;
};

}  // namespace zorva::runner
