/*
 * Registers a page factory for each of the two order routes; each call builds a new page on the
 * container of its page context.
 */
#include "feature/transaction/presentation/transaction_pages.h"

#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "feature/transaction/presentation/subscription_record_page.h"
#include "feature/transaction/presentation/subscription_records_page.h"

namespace zorva {

void registerTransactionPages(RoutePageRegistry& registry) {
  registerPage<SubscriptionRecordsRoute>(registry, [](const SubscriptionRecordsRoute&, const PageContext& c) {
    return new SubscriptionRecordsPage(c.container);
  });
  // The route carries only the order's id, so the detail page has to obtain the order itself.
  registerPage<SubscriptionRecordRoute>(registry, [](const SubscriptionRecordRoute& r, const PageContext& c) {
    return new SubscriptionRecordPage(c.container, r.transactionId);
  });
}

}  // namespace zorva
