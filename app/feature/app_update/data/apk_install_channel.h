#pragma once
// The application's end of the installer channel: the runner hosts it,
// verifies the file once more and starts the installer.
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "platform/channel/apk_install_channel.h"
#include "platform/channel/method_channel.h"
#include "platform/enum/enum_meta.h"

namespace zorva {

ZORVA_ENUM(ApkInstallResult, started, permissionSettingsOpened, failed)

class ApkInstallChannel {
 public:
  explicit ApkInstallChannel(std::shared_ptr<channel::MethodChannelRegistry> registry)
      : registry_(std::move(registry)) {}
  virtual ~ApkInstallChannel() = default;
  // "started" and "permission_settings_opened" are the only replies that
  // are not a failure; a channel error is logged and is a failure.
  virtual QCoro::Task<ApkInstallResult> installApk(QString filePath);
  // False unless the host answers true.
  virtual QCoro::Task<bool> canRequestPackageInstalls();

 private:
  std::shared_ptr<channel::MethodChannelRegistry> registry_;
};

}  // namespace zorva
