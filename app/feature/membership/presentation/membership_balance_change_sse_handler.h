#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/state/provider.h"
#include "platform/stream/subscription.h"

namespace zorva {

// Lives for the whole run: on every membership event from the server it
// refreshes the signed-in user, the connection state and the cached first
// page of the balance-change history together.
class MembershipBalanceChangeSseHandler : public InfraLogger<MembershipBalanceChangeSseHandler> {
 public:
  explicit MembershipBalanceChangeSseHandler(Ref ref);

  // Nothing awaits it, so it catches and logs every error itself.
  static QCoro::Task<> handleMembershipBalanceChangeEvent(ProviderContainer* container);

 private:
  Ref ref_;
  Subscription events_;
};

extern const Provider<std::shared_ptr<MembershipBalanceChangeSseHandler>>
    membershipBalanceChangeSseHandlerProvider;

}  // namespace zorva
