/*
 * Renders the pagination state as one line of text; a default state gives
 * "ReferralPaginationState(page: 2, hasMore: false, isLoadingMore: false, additionalItems: [])".
 */
#include "feature/referral/presentation/controller/referral_pagination_state.h"

#include <QStringList>

namespace zorva {

QString ReferralPaginationState::toString() const {
  QStringList items;
  for (const auto& r : additionalItems) items << r.toString();
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  return "ReferralPaginationState(page: " + QString::number(page) + ", hasMore: " + b(hasMore) +
         ", isLoadingMore: " + b(isLoadingMore) + ", additionalItems: [" + items.join(", ") + "])";
}

}  // namespace zorva
