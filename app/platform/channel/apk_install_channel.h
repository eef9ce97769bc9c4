#pragma once

#include <QString>

namespace zorva::channel {

// The channel on which the application hands a downloaded update package to
// the runner: "installApk" with {"filePath": path} answers "started",
// "permission_settings_opened" or "failed"; "canRequestPackageInstalls"
// answers a boolean.
inline const QString kApkInstallChannel = QStringLiteral("com.zorvavpn.app/apk_install");
inline const QString kInstallApkMethod = QStringLiteral("installApk");
inline const QString kCanRequestPackageInstallsMethod = QStringLiteral("canRequestPackageInstalls");

}  // namespace zorva::channel
