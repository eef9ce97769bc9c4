#pragma once

#include <QString>

#include "feature/membership/data/membership_balance_change_model.h"
#include "platform/state/identity_list.h"

namespace zorva {

// The further pages of the membership history. The cached first 50 records
// are pages 1 and 2 of 25, so `page` starts at 2.
struct MembershipPaginationState {
  static constexpr int kFirstCoveredPage = 2;
  static constexpr int kPageSize = 25;

  int page = kFirstCoveredPage;
  bool hasMore = false;
  bool isLoadingMore = false;
  // In load order. Watched by identity: a new list is installed after every
  // successful page and at the first reset after one.
  IdentityList<MembershipBalanceChangeModel> additionalItems;

  bool operator==(const MembershipPaginationState& o) const {
    return page == o.page && hasMore == o.hasMore && isLoadingMore == o.isLoadingMore &&
           additionalItems.sameItems(o.additionalItems);
  }
  QString toString() const {
    return QStringLiteral(
               "MembershipPaginationState(page: %1, hasMore: %2, isLoadingMore: %3, additionalItems: %4)")
        .arg(page)
        .arg(hasMore ? "true" : "false")
        .arg(isLoadingMore ? "true" : "false")
        .arg(additionalItems.size());
  }
};

}  // namespace zorva
