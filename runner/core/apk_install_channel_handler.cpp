/*
 * Answers two calls on the installer channel: whether packages may be installed, and a request to
 * install one file. The constructor registers a callback that forwards each call to handle(),
 * which checks the arguments, runs the starter and replies before it returns. Tests or other
 * callers can pass their own starter; an empty one is replaced by the system installer.
 */
#include "apk_install_channel_handler.h"

#include <QStandardPaths>
#include <QVariantMap>

#include "platform/channel/apk_install_channel.h"

namespace zorva::runner {

ApkInstallChannelHandler::ApkInstallChannelHandler(channel::MethodChannelRegistry& registry,
                                                   std::filesystem::path updateDir, Starter start)
    : registry_(registry), updateDir_(std::move(updateDir)), start_(std::move(start)) {
  if (!start_) {
    // Captures a copy of the folder rather than this, so the starter does not depend on the
    // handler's members.
    start_ = [dir = updateDir_](const std::filesystem::path& file, std::string* why) {
      return startPackageInstaller(file, dir, why);
    };
  }
  // The callback holds this, so the destructor must clear it before the object goes.
  registry_.setHandler(channel::kApkInstallChannel,
                       [this](const channel::MethodCall& call, std::shared_ptr<channel::MethodReply> reply) {
                         handle(call, *reply);
                       });
}

ApkInstallChannelHandler::~ApkInstallChannelHandler() { registry_.setHandler(channel::kApkInstallChannel, {}); }

std::filesystem::path ApkInstallChannelHandler::defaultUpdateDir() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Without this check an empty base would become "/update" at the file system's root.
  if (base.isEmpty()) return {};
  return std::filesystem::path((base + "/update").toStdWString());
}

void ApkInstallChannelHandler::handle(const channel::MethodCall& call, channel::MethodReply& reply) {
  if (call.method == channel::kCanRequestPackageInstallsMethod) {
#ifdef Q_OS_WIN
    reply.success(true);
#else
    reply.success(false);
#endif
    return;
  }
  if (call.method != channel::kInstallApkMethod) {
    reply.notImplemented();
    return;
  }
  const QVariant path = call.arguments.toMap().value(QStringLiteral("filePath"));
  // The types are compared exactly because toString() would also turn a number such as 42 into
  // text.
  if (call.arguments.metaType().id() != QMetaType::QVariantMap || path.metaType().id() != QMetaType::QString ||
      path.toString().isEmpty()) {
    reply.error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Expected {\"filePath\": text}."));
    return;
  }
  std::string why;
  // Each installer outcome, "failed" included, is a success reply; error replies are kept for bad
  // arguments.
  switch (start_(std::filesystem::path(path.toString().toStdWString()), &why)) {
    case InstallerStart::started:
      reply.success(QStringLiteral("started"));
      return;
    case InstallerStart::permissionSettingsOpened:
      reply.success(QStringLiteral("permission_settings_opened"));
      return;
    case InstallerStart::failed:
      reply.success(QStringLiteral("failed"));
      return;
  }
}

}  // namespace zorva::runner
