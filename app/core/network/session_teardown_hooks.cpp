#include "core/network/session_teardown_hooks.h"

namespace zorva {
namespace {
QCoro::Task<Result<Unit>> ok() { co_return Success(Unit{}); }
QCoro::Task<> nothing() { co_return; }
}  // namespace

const Provider<SessionTeardownHooks> sessionTeardownHooksProvider("sessionTeardownHooksProvider", [](Ref) {
  SessionTeardownHooks h;
  h.clearNodeSessionCache = ok;
  h.clearAllUserData = nothing;
  h.clearUserPreferences = nothing;
  h.syncAppIconForNoUser = nothing;
  h.invalidateNodes = [] {};
  h.stopTunnel = ok;
  h.refreshNodes = ok;
  h.showToast = [](const QString&, const QString&) {};
  return h;
});

}  // namespace zorva
