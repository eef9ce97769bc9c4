/*
 * Renders the referral totals as text and as JSON with snake_case keys, unlike the camelCase keys
 * of the DTO they come from.
 */
#include "feature/referral/data/models/referral_stat_model.h"

namespace zorva {

QString ReferralStatModel::toString() const {
  return "ReferralStatModel(totalCount: " + QString::number(totalCount) +
         ", totalMonths: " + QString::number(totalMonths) + ")";
}

json::OrderedJson ReferralStatModel::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["total_count"] = totalCount;
  o["total_months"] = totalMonths;
  return o;
}

}  // namespace zorva
