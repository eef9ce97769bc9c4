#pragma once

#include <QString>

namespace zorva::channel {

// The channel on which the application asks the runner to switch the
// program's icon: method "setAppIcon" with {"iconName": "default"|"vip"|"svip"}.
inline const QString kAppIconChannel = QStringLiteral("com.zorvavpn.app/appIcon");
inline const QString kSetAppIconMethod = QStringLiteral("setAppIcon");

}  // namespace zorva::channel
