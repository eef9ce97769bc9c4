#pragma once

#include <QString>
#include <memory>

#include "platform/state/provider.h"

namespace zorva {

// The operating system's start-at-log-on list as the application sees it:
// set up with the name and program once, then asked and switched.
class LaunchAtStartup {
 public:
  virtual ~LaunchAtStartup() = default;
  virtual void setup(QString appName, QString executablePath) = 0;
  virtual bool isEnabled() = 0;
  // Each throws when the registration could not be changed.
  virtual void enable() = 0;
  virtual void disable() = 0;
};

// The Run key or the XDG autostart entry (run_at_log_on.h).
std::shared_ptr<LaunchAtStartup> makeSystemLaunchAtStartup();

extern const Provider<std::shared_ptr<LaunchAtStartup>> launchAtStartupProvider;

}  // namespace zorva
