/*
 * Serialises session changes behind one lock, and lets revision-bound work run only while the
 * session it started under is still current.
 */
#include "core/network/auth_session_gate.h"

#include "core/network/auth_notifier.h"

namespace zorva {

const Provider<std::shared_ptr<AuthSessionMutationGate>> authSessionMutationGateProvider(
    "authSessionMutationGateProvider",
    [](Ref ref) { return std::make_shared<AuthSessionMutationGate>(ref); });

bool AuthSessionMutationGate::isCurrent(int revision) const {
  return ref_.read(authNotifierProvider.notifier())->authSessionRevision() == revision;
}

QCoro::Task<> AuthSessionMutationGate::runExclusive(std::function<QCoro::Task<>()> action) {
  auto guard = co_await lock_.lock();
  co_await action();
}

QCoro::Task<bool> AuthSessionMutationGate::runIfCurrentVoid(int revision,
                                                            std::function<QCoro::Task<>()> action) {
  auto guard = co_await lock_.lock();
  // Checked after the lock is granted, because a sign-in or sign-out may have ended the revision
  // while this call waited.
  if (!isCurrent(revision)) co_return false;
  co_await action();
  co_return true;
}

}  // namespace zorva
