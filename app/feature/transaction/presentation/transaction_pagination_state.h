#pragma once

#include <QString>
#include <cstdint>

#include "feature/transaction/data/transaction_model.h"
#include "platform/state/identity_list.h"

namespace zorva {

// The further pages of the order list. The cached first 50 rows are pages 1
// and 2 of 25, so `page` starts at 2.
struct TransactionPaginationState {
  static constexpr std::int64_t kFirstCoveredPage = 2;

  std::int64_t page = kFirstCoveredPage;
  bool hasMore = true;
  bool isLoadingMore = false;
  // In the order received. Watched by identity: a new list is installed
  // after every successful page and at the first reset after one.
  IdentityList<TransactionModel> additionalItems;

  bool operator==(const TransactionPaginationState& o) const {
    return page == o.page && hasMore == o.hasMore && isLoadingMore == o.isLoadingMore &&
           additionalItems.sameItems(o.additionalItems);
  }
  QString toString() const {
    return QStringLiteral(
               "TransactionPaginationState(page: %1, hasMore: %2, isLoadingMore: %3, additionalItems: %4)")
        .arg(page)
        .arg(hasMore ? "true" : "false")
        .arg(isLoadingMore ? "true" : "false")
        .arg(additionalItems.size());
  }
};

}  // namespace zorva
