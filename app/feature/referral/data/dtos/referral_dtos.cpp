/*
 * Converts the referral requests and answers between JSON and plain structs. Readers check that
 * the value is an object before they read its keys, and a bad field ends the read with an
 * exception, so no half-filled struct reaches the caller. Writers use the same camelCase keys as
 * the readers.
 */
#include "feature/referral/data/dtos/referral_dtos.h"

namespace zorva {

QString ReferRewardDto::toString() const {
  return "ReferRewardDto(avatarPath: " + (avatarPath ? *avatarPath : QStringLiteral("null")) +
         ", createdAt: " + json::isoString(createdAt) + ", referredEmail: " + referredEmail +
         ", referredId: " + QString::number(referredId) + ", referrerId: " + QString::number(referrerId) +
         ", totalRewardMonths: " + QString::number(totalRewardMonths) + ")";
}

ReferRewardDto ReferRewardDto::fromJson(const json::Json& j) {
  json::requireObject(j, "referral reward");
  ReferRewardDto d;
  // The only optional field: a record without a picture is still accepted, whereas every other key
  // here is required.
  d.avatarPath = json::optLink(j, "avatarPath");
  d.createdAt = json::requireDateTime(j, "createdAt");
  d.referredEmail = json::requireLineText(j, "referredEmail");
  d.referredId = json::requireTruncatedInt(j, "referredId");
  d.referrerId = json::requireTruncatedInt(j, "referrerId");
  d.totalRewardMonths = json::requireTruncatedInt(j, "totalRewardMonths");
  return d;
}

json::OrderedJson ReferRewardDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  // An absent path leaves the key out instead of writing null, though toString prints the word
  // null.
  if (avatarPath) o["avatarPath"] = json::str(*avatarPath);
  o["createdAt"] = json::str(json::isoString(createdAt));
  o["referredEmail"] = json::str(referredEmail);
  o["referredId"] = referredId;
  o["referrerId"] = referrerId;
  o["totalRewardMonths"] = totalRewardMonths;
  return o;
}

QString ReferRewardStatDto::toString() const {
  return "ReferRewardStatDto(totalCount: " + QString::number(totalCount) +
         ", totalMonths: " + QString::number(totalMonths) + ")";
}

ReferRewardStatDto ReferRewardStatDto::fromJson(const json::Json& j) {
  json::requireObject(j, "referral totals");
  // Filled by position, so the two reads must stay in the order the struct declares its fields.
  // Both are 64-bit integers, and a swap would compile unnoticed.
  return {json::requireTruncatedInt(j, "totalCount"), json::requireTruncatedInt(j, "totalMonths")};
}

json::OrderedJson ReferRewardStatDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["totalCount"] = totalCount;
  o["totalMonths"] = totalMonths;
  return o;
}

QString CreateSignupReferralRequest::toString() const {
  return "CreateSignupReferralRequest(referredByCode: " + referredByCode + ")";
}

// There is no matching reader, as this body is only sent.
json::OrderedJson CreateSignupReferralRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["referredByCode"] = json::str(referredByCode);
  return o;
}

QString DubLinkResponse::toString() const { return "DubLinkResponse(dubLink: " + dubLink + ")"; }

DubLinkResponse DubLinkResponse::fromJson(const json::Json& j) {
  json::requireObject(j, "dub link");
  // The link is required, so an answer without it throws rather than giving an empty string.
  return {json::requireLink(j, "dubLink")};
}

json::OrderedJson DubLinkResponse::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["dubLink"] = json::str(dubLink);
  return o;
}

}  // namespace zorva
