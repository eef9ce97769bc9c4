#pragma once

#include <QString>
#include <vector>

#include "feature/referral/data/models/referral_model.h"

namespace zorva {

// Further pages of referral records held in memory. The stored first page of
// 50 counts as pages 1 and 2 of 25.
struct ReferralPaginationState {
  int page = 2;
  bool hasMore = false;
  bool isLoadingMore = false;
  std::vector<ReferralModel> additionalItems;

  bool operator==(const ReferralPaginationState&) const = default;
  QString toString() const;
};

}  // namespace zorva
