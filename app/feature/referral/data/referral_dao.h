#pragma once

#include <vector>

#include "core/database/app_database.h"
#include "feature/referral/data/models/referral_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `referrals` table: the stored first page of referral records, in the
// server's order (ascending id).
class ReferralDao {
 public:
  explicit ReferralDao(db::AppDatabase& database) : db_(database) {}

  // Replaces every row in one transaction, in list order; a failure leaves
  // the previous rows.
  void saveReferrals(const std::vector<ReferralModel>& referrals);
  void deleteAll();
  // The rows now, then again after every committed change of the table.
  Stream<std::vector<ReferralModel>> watchReferrals();
  std::vector<ReferralModel> getReferralsModel();
  bool hasCachedData();

 private:
  db::AppDatabase& db_;
};

}  // namespace zorva
