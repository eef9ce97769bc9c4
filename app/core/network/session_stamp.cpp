#include "core/network/session_stamp.h"

#include "core/network/auth_notifier.h"

namespace zorva {

SessionStamp SessionStamp::of(ProviderContainer& container) {
  // Follows the session through its element rather than the container: an
  // answer may come after the container went, and then no session is current.
  std::weak_ptr<ElementBase> auth = container.element(authNotifierProvider);
  return SessionStamp([auth] {
    const auto e = auth.lock();
    if (!e || e->isDisposed()) return kEnded;
    return e->container().read(authNotifierProvider.notifier())->authSessionRevision();
  });
}

}  // namespace zorva
