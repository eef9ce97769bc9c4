/*
 * Translates one balance-change record between the backend's JSON and a typed struct, and prints
 * it as text. Reading checks the object first and then takes the fields one by one, so the first
 * bad field ends the parse with an exception and no half-filled record gets out. Writing sets the
 * same keys in the same alphabetical order.
 */
#include "feature/membership/data/membership_balance_change_dto.h"

namespace zorva {
namespace {

QString optionalIdText(const std::optional<std::int64_t>& v) {
  return v ? QString::number(*v) : QStringLiteral("null");
}

}  // namespace

// Only the two opt calls accept a missing key; every other field must be there. Truncation drops
// the fraction, so a durationSeconds of 90.7 is read as 90.
MembershipBalanceChangeDto MembershipBalanceChangeDto::fromJson(const json::Json& j) {
  json::requireObject(j, "membership balance change");
  MembershipBalanceChangeDto d;
  d.createdAt = json::requireDateTime(j, "createdAt");
  d.durationDisplay = json::requireLineText(j, "durationDisplay");
  d.durationSeconds = json::requireTruncatedInt(j, "durationSeconds");
  d.id = json::requireTruncatedInt(j, "id");
  d.lineType = json::requireEnum<LineType>(j, "lineType");
  d.membershipTypeName = json::requireEnum<MembershipTypeName>(j, "membershipTypeName");
  d.refundTransactionId = json::optTruncatedInt(j, "refundTransactionId");
  d.source = json::requireEnum<Source>(j, "source");
  d.transactionId = json::optTruncatedInt(j, "transactionId");
  d.userId = json::requireTruncatedInt(j, "userId");
  return d;
}

json::OrderedJson MembershipBalanceChangeDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  // putOptional gets this to turn a present id into its JSON value. The lambda hides the member of
  // the same name, which is why the record's own id is written as this->id below.
  auto id = [](std::int64_t v) { return v; };
  o["createdAt"] = json::str(json::isoString(createdAt));
  o["durationDisplay"] = json::str(durationDisplay);
  o["durationSeconds"] = durationSeconds;
  o["id"] = this->id;
  o["lineType"] = json::str(wireName(lineType));
  o["membershipTypeName"] = json::str(wireName(membershipTypeName));
  json::putOptional(o, "refundTransactionId", refundTransactionId, id);
  o["source"] = json::str(wireName(source));
  json::putOptional(o, "transactionId", transactionId, id);
  o["userId"] = userId;
  return o;
}

// An absent id prints as null here, whereas toJson leaves its key out.
QString MembershipBalanceChangeDto::toString() const {
  return "MembershipBalanceChangeDto(createdAt: " + json::isoString(createdAt) +
         ", durationDisplay: " + durationDisplay + ", durationSeconds: " + QString::number(durationSeconds) +
         ", id: " + QString::number(id) + ", lineType: " + enumText(lineType) +
         ", membershipTypeName: " + enumText(membershipTypeName) +
         ", refundTransactionId: " + optionalIdText(refundTransactionId) + ", source: " + enumText(source) +
         ", transactionId: " + optionalIdText(transactionId) + ", userId: " + QString::number(userId) + ")";
}

}  // namespace zorva
