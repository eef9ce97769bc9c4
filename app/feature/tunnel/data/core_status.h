#pragma once

#include <QString>

namespace zorva {

// The tunnel state as the interface shows it. Callers decide by position:
// a toggle connects above `disconnecting` and disconnects below `connecting`.
enum class CoreStatus { connected = 0, connecting = 1, disconnecting = 2, disconnected = 3 };

inline int position(CoreStatus s) { return static_cast<int>(s); }

inline QString toString(CoreStatus s) {
  switch (s) {
    case CoreStatus::connected:
      return QStringLiteral("CoreStatus.connected");
    case CoreStatus::connecting:
      return QStringLiteral("CoreStatus.connecting");
    case CoreStatus::disconnecting:
      return QStringLiteral("CoreStatus.disconnecting");
    case CoreStatus::disconnected:
      break;
  }
  return QStringLiteral("CoreStatus.disconnected");
}

}  // namespace zorva
