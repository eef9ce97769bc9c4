#include "feature/referral/presentation/ui/desktop/invitee_avatar.h"

namespace zorva {

// Until the one avatar source is bound here every row shows the empty person.
void bindInviteeAvatar(ui::ZorvaAvatar*, ProviderContainer&, const std::optional<QString>&) {}

}  // namespace zorva
