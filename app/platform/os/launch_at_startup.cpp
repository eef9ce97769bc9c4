/*
 * Adapts the wide-string log-on registration functions to the Qt-facing interface. The name and
 * path given to setup are kept as one entry that the query and both switches pass on, and a false
 * result from a switch becomes an exception. Setup has to come first: until then the entry's name
 * is empty, which the registration functions refuse.
 */
#include "platform/os/launch_at_startup.h"

#include <stdexcept>

#include "platform/os/run_at_log_on.h"

namespace zorva {
namespace {

class SystemLaunchAtStartup : public LaunchAtStartup {
 public:
  void setup(QString appName, QString executablePath) override {
    entry_ = {appName.toStdWString(), executablePath.toStdWString()};
  }
  bool isEnabled() override { return isRunAtLogOnRegistered(entry_); }
  void enable() override {
    if (!registerRunAtLogOn(entry_))
      throw std::runtime_error("could not register the program to start at log-on");
  }
  void disable() override {
    if (!unregisterRunAtLogOn(entry_))
      throw std::runtime_error("could not remove the program from the start at log-on");
  }

 private:
  RunAtLogOnEntry entry_;
};

}  // namespace

std::shared_ptr<LaunchAtStartup> makeSystemLaunchAtStartup() {
  return std::make_shared<SystemLaunchAtStartup>();
}

const Provider<std::shared_ptr<LaunchAtStartup>> launchAtStartupProvider("launchAtStartupProvider", [](Ref) {
  return makeSystemLaunchAtStartup();
});

}  // namespace zorva
