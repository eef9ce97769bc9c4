/*
 * Forwards the avatar widget, the container and the optional path unchanged to bindAvatarImage,
 * which does the work.
 */
#include "feature/referral/presentation/ui/desktop/invitee_avatar.h"

#include "core/avatar/avatar_image.h"

namespace zorva {

void bindInviteeAvatar(ui::ZorvaAvatar* avatar, ProviderContainer& container,
                       const std::optional<QString>& avatarPath) {
  bindAvatarImage(avatar, container, avatarPath);
}

}  // namespace zorva
