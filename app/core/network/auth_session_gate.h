#pragma once

#include <functional>
#include <memory>

#include "platform/async/async_mutex.h"
#include "platform/state/provider.h"

namespace zorva {

// One non-reentrant lock for sign-in, sign-out and every write that must not
// outlive its sign-in. Always taken before the token store's own lock.
class AuthSessionMutationGate {
 public:
  explicit AuthSessionMutationGate(Ref ref) : ref_(std::move(ref)) {}

  bool isCurrent(int revision) const;
  // Runs the action under the lock; an error reaches the caller after release.
  QCoro::Task<> runExclusive(std::function<QCoro::Task<>()> action);
  // Under the lock: false without running when the revision has ended.
  QCoro::Task<bool> runIfCurrentVoid(int revision, std::function<QCoro::Task<>()> action);

 private:
  Ref ref_;
  AsyncMutex lock_;
};

extern const Provider<std::shared_ptr<AuthSessionMutationGate>> authSessionMutationGateProvider;

// The revision a piece of work belongs to. C++ has no values that follow
// asynchronous continuations, so work passes its scope explicitly.
struct AuthSessionScope {
  std::optional<int> expectedRevision;
};

}  // namespace zorva
