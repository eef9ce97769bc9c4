/*
 * Makes a forgotten hook show up early and by name: one check covers the struct's hooks, and the
 * provider starts out with a builder for the unbound case.
 */
#include "core/network/session_teardown_hooks.h"

#include "core/error/unbound_hook.h"

namespace zorva {

// Checks in the order of declaration, so the first empty hook is the one reported. A new hook
// needs its own line here.
void SessionTeardownHooks::requireAllBound() const {
  requireBound(clearNodeSessionCache, "SessionTeardownHooks.clearNodeSessionCache");
  requireBound(clearAllUserData, "SessionTeardownHooks.clearAllUserData");
  requireBound(clearUserPreferences, "SessionTeardownHooks.clearUserPreferences");
  requireBound(syncAppIconForNoUser, "SessionTeardownHooks.syncAppIconForNoUser");
  requireBound(invalidateNodes, "SessionTeardownHooks.invalidateNodes");
  requireBound(stopTunnel, "SessionTeardownHooks.stopTunnel");
  requireBound(refreshNodes, "SessionTeardownHooks.refreshNodes");
}

const Provider<SessionTeardownHooks> sessionTeardownHooksProvider(
    "sessionTeardownHooksProvider", unboundHook<SessionTeardownHooks>("sessionTeardownHooksProvider"));

}  // namespace zorva
