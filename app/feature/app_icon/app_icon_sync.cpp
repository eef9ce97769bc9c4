/*
 * Defines the hook's provider as unbound, so a real function must be bound before use.
 */
#include "feature/app_icon/app_icon_sync.h"

#include "core/error/unbound_hook.h"

namespace zorva {

const Provider<AppIconSyncForUser> appIconSyncForUserProvider(
    "appIconSyncForUserProvider", unboundHook<AppIconSyncForUser>("appIconSyncForUserProvider"));

}  // namespace zorva
