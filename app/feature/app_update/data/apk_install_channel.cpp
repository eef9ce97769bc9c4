/*
 * Sends the two installer requests over the method channel and reduces the replies to an
 * ApkInstallResult or a bool. A reply of an unexpected kind, type or text counts as failed or
 * false, and only a channel error is logged.
 */
#include "feature/app_update/data/apk_install_channel.h"

#include <QVariantMap>

#include "core/logger/logger.h"

namespace zorva {
namespace {

const Logger& channelLog() {
  static const Logger log(QStringLiteral("ApkInstallChannel"));
  return log;
}

}  // namespace

QCoro::Task<ApkInstallResult> ApkInstallChannel::installApk(QString filePath) {
  // The local copy keeps the registry alive while the reply is pending.
  auto registry = registry_;
  const auto response = co_await registry->invokeMethod(channel::kApkInstallChannel, channel::kInstallApkMethod,
                                                        QVariantMap{{QStringLiteral("filePath"), filePath}});
  if (response.kind == channel::MethodResponse::Kind::Error) {
    channelLog().error("Failed to install APK: " + response.errorMessage);
    co_return ApkInstallResult::failed;
  }
  // The type is checked first because QVariant::toString would also convert other types, such as
  // numbers, to text.
  if (!response.isSuccess() || response.value.metaType().id() != QMetaType::QString) co_return ApkInstallResult::failed;
  const QString reply = response.value.toString();
  if (reply == QLatin1String("started")) co_return ApkInstallResult::started;
  if (reply == QLatin1String("permission_settings_opened")) co_return ApkInstallResult::permissionSettingsOpened;
  co_return ApkInstallResult::failed;
}

QCoro::Task<bool> ApkInstallChannel::canRequestPackageInstalls() {
  auto registry = registry_;
  const auto response =
      co_await registry->invokeMethod(channel::kApkInstallChannel, channel::kCanRequestPackageInstallsMethod);
  if (response.kind == channel::MethodResponse::Kind::Error) {
    channelLog().error("Failed to query APK install permission: " + response.errorMessage);
    co_return false;
  }
  // toBool alone would turn the integer 1 into true; with the type check only a real bool can
  // grant the permission.
  co_return response.isSuccess() && response.value.metaType().id() == QMetaType::Bool && response.value.toBool();
}

}  // namespace zorva
