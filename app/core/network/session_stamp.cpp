#include "core/network/session_stamp.h"

#include "core/network/auth_notifier.h"

namespace zorva {

SessionStamp SessionStamp::of(ProviderContainer& container) {
  // The container outlives every repository it made; a repository's own Ref
  // may not (auto-disposed providers).
  ProviderContainer* c = &container;
  return SessionStamp([c] { return c->read(authNotifierProvider.notifier())->authSessionRevision(); });
}

}  // namespace zorva
