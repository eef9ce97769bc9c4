#pragma once
// The invited friend's picture on a history row, from the application's one
// avatar source (https addresses and the app's own temporary files only,
// else the empty person).
#include <QString>
#include <optional>

namespace zorva {

class ProviderContainer;
namespace ui {
class ZorvaAvatar;
}

void bindInviteeAvatar(ui::ZorvaAvatar* avatar, ProviderContainer& container,
                       const std::optional<QString>& avatarPath);

}  // namespace zorva
