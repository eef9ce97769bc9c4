#pragma once

#include <optional>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "core/network/auth_state.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

// Whether a user is signed in, and the session revision that grows by one at
// every transition between signed out and signed in. The revision is never
// persisted and never reset.
class AuthNotifier : public AsyncNotifier<AuthState>, public PresLogger<AuthNotifier> {
 public:
  QCoro::Task<AuthState> build() override;

  int authSessionRevision() const { return revision_; }
  AsyncValue<AuthState> current() const { return state(); }
  bool isSignedIn() const {
    auto s = state();
    return s.hasValue() && s.valueOrNull()->isAuthenticated;
  }

  void setAuthenticated();
  void setUnauthenticated(std::optional<LogoutReason> reason, bool showToast = false);
  QCoro::Task<> passiveLogout(LogoutReason reason, int expectedSessionRevision);
  void showLogoutReasonToast(LogoutReason reason);

 private:
  int revision_ = 0;
};

extern const AsyncNotifierProvider<AuthNotifier> authNotifierProvider;

// Whether a user is signed in, once the session is known. False once the
// container is gone, also when it goes during the wait: work resumed after
// that (a repository's lock granted late) then skips its request.
QCoro::Task<bool> signedInOnceKnown(ContainerHandle container);

// The one teardown path of every sign-out.
class AuthSessionService : public AppLogger<AuthSessionService> {
 public:
  AuthSessionService(Ref ref, Clock* clock) : ref_(std::move(ref)), clock_(clock) {}
  QCoro::Task<Result<Unit>> terminate(std::optional<LogoutReason> reason,
                                      std::optional<int> expectedSessionRevision);

 private:
  QCoro::Task<std::shared_ptr<const Failure>> clearTokenWithRetry();
  Ref ref_;
  Clock* clock_;
};

extern const Provider<std::shared_ptr<AuthSessionService>> authSessionServiceProvider;

}  // namespace zorva
