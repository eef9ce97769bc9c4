/*
 * Carries a referral record between its three forms: the network DTO, the database row and the
 * model shown in views. Strings are QString in the model and UTF-8 std::string in the database, so
 * the row conversions translate them both ways.
 */
#include "feature/referral/data/models/referral_model.h"

namespace zorva {

QString ReferralModel::toString() const {
  return "ReferralModel(id: " + QString::number(id) + ", referredId: " + QString::number(referredId) +
         ", referredEmail: " + referredEmail + ", referrerId: " + QString::number(referrerId) +
         ", totalRewardMonth: " + QString::number(totalRewardMonth) +
         ", avatarPath: " + (avatarPath ? *avatarPath : QStringLiteral("null")) + ")";
}

json::OrderedJson ReferralModel::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["id"] = id;
  o["referred_id"] = referredId;
  o["referred_email"] = json::str(referredEmail);
  o["referrer_id"] = referrerId;
  o["total_reward_month"] = totalRewardMonth;
  if (avatarPath) o["avatar_path"] = json::str(*avatarPath);
  return o;
}

ReferralModel ReferralModel::fromDto(const ReferRewardDto& dto, std::int64_t position) {
  // Values go in by position; referredId and referrerId share a type, so the compiler won't catch
  // a swap.
  return {position, dto.referredId, dto.referredEmail, dto.referrerId, dto.totalRewardMonths, dto.avatarPath};
}

ReferralModel ReferralModel::fromReferral(const db::Referral& row) {
  std::optional<QString> avatar;
  if (row.avatarPath) avatar = QString::fromStdString(*row.avatarPath);
  return {row.id,         row.referredId,       QString::fromStdString(row.referredEmail),
          row.referrerId, row.totalRewardMonth, avatar};
}

// The model's id is not copied, so a record saved with position 1 can come back under a different
// id.
db::ReferralsCompanion ReferralModel::toCompanion(const QDateTime& now) const {
  db::ReferralsCompanion c;
  c.referredId = referredId;
  c.referredEmail = referredEmail.toStdString();
  c.referrerId = referrerId;
  c.totalRewardMonth = totalRewardMonth;
  c.avatarPath = avatarPath ? std::optional<std::string>(avatarPath->toStdString()) : std::nullopt;
  c.updatedAt = now;
  return c;
}

}  // namespace zorva
