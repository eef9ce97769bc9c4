#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "package_installer.h"
#include "platform/channel/method_channel.h"

namespace zorva::runner {

// Serves the installer channel from construction to destruction: checks the
// file again and starts the system's installer for it.
class ApkInstallChannelHandler {
 public:
  using Starter = std::function<InstallerStart(const std::filesystem::path& file, std::string* why)>;

  // `updateDir` is the only folder packages may come from.
  ApkInstallChannelHandler(channel::MethodChannelRegistry& registry, std::filesystem::path updateDir,
                           Starter start = {});
  ~ApkInstallChannelHandler();
  ApkInstallChannelHandler(const ApkInstallChannelHandler&) = delete;
  ApkInstallChannelHandler& operator=(const ApkInstallChannelHandler&) = delete;

  // The application's data folder followed by "/update".
  static std::filesystem::path defaultUpdateDir();

 private:
  void handle(const channel::MethodCall& call, channel::MethodReply& reply);

  channel::MethodChannelRegistry& registry_;
  std::filesystem::path updateDir_;
  Starter start_;
};

}  // namespace zorva::runner
