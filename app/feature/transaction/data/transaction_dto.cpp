/*
 * Converts one order between the backend's JSON object and a TransactionDto. fromJson reads the
 * keys one after another into the inherited fields and stops with an exception at the first bad
 * one; toJson writes the same keys back in the same order. The two have to change together, since
 * a key known to just one of them is lost on a round trip. Enums travel as wire names and dates as
 * ISO text.
 */
#include "feature/transaction/data/transaction_dto.h"

namespace zorva {

TransactionDto TransactionDto::fromJson(const json::Json& j) {
  json::requireObject(j, "transaction");
  // The order is built in a local value, so an exception halfway leaves the caller with nothing
  // half-filled.
  TransactionDto t;
  t.id = json::requireTruncatedInt(j, "id");
  t.userId = json::requireTruncatedInt(j, "userId");
  t.membershipTypeName = json::requireEnum<MembershipTypeName>(j, "membershipTypeName");
  // Amounts are cut to whole cents, not rounded: 999.7 would be kept as 999.
  t.membershipTypePriceCents = json::requireTruncatedInt(j, "membershipTypePriceCents");
  t.priceCents = json::requireTruncatedInt(j, "priceCents");
  t.currency = json::requireEnum<Currency>(j, "currency");
  t.paymentStatus = json::requireEnum<PaymentStatus>(j, "paymentStatus");
  t.paymentProvider = json::requireEnum<PaymentProvider>(j, "paymentProvider");
  t.subscription = json::requireBool(j, "subscription");
  t.isFirstPayment = json::requireBool(j, "isFirstPayment");
  t.providerTransactionId = json::optId(j, "providerTransactionId");
  t.providerSubscriptionId = json::optId(j, "providerSubscriptionId");
  t.membershipBalanceChangeId = json::optTruncatedInt(j, "membershipBalanceChangeId");
  t.refundBalanceChangeId = json::optTruncatedInt(j, "refundBalanceChangeId");
  // Required, unlike the two balance change ids above: an order without a refund must still carry
  // a number here, or parsing throws.
  t.refundedAmountCents = json::requireTruncatedInt(j, "refundedAmountCents");
  t.canceledAt = json::optDateTime(j, "canceledAt");
  t.canceledReason = json::optEnum<CanceledReason>(j, "canceledReason");
  t.paidAt = json::optDateTime(j, "paidAt");
  t.upgradedFromTransactionId = json::optTruncatedInt(j, "upgradedFromTransactionId");
  t.upgradedToTransactionId = json::optTruncatedInt(j, "upgradedToTransactionId");
  t.createdAt = json::requireDateTime(j, "createdAt");
  t.updatedAt = json::requireDateTime(j, "updatedAt");
  return t;
}

json::OrderedJson TransactionDto::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  // putOptional takes a converter for the value it finds; integers go out unchanged, so this one
  // just hands its argument back.
  auto num = [](std::int64_t v) { return v; };
  auto text = [](const QString& s) { return json::str(s); };
  auto date = [](const QDateTime& t) { return json::str(json::isoString(t)); };
  o["id"] = id;
  o["userId"] = userId;
  o["membershipTypeName"] = json::str(wireName(membershipTypeName));
  o["membershipTypePriceCents"] = membershipTypePriceCents;
  o["priceCents"] = priceCents;
  o["currency"] = json::str(wireName(currency));
  o["paymentStatus"] = json::str(wireName(paymentStatus));
  o["paymentProvider"] = json::str(wireName(paymentProvider));
  o["subscription"] = subscription;
  o["isFirstPayment"] = isFirstPayment;
  json::putOptional(o, "providerTransactionId", providerTransactionId, text);
  json::putOptional(o, "providerSubscriptionId", providerSubscriptionId, text);
  json::putOptional(o, "membershipBalanceChangeId", membershipBalanceChangeId, num);
  json::putOptional(o, "refundBalanceChangeId", refundBalanceChangeId, num);
  o["refundedAmountCents"] = refundedAmountCents;
  json::putOptional(o, "canceledAt", canceledAt, date);
  json::putOptional(o, "canceledReason", canceledReason,
                    [](CanceledReason r) { return json::str(wireName(r)); });
  json::putOptional(o, "paidAt", paidAt, date);
  json::putOptional(o, "upgradedFromTransactionId", upgradedFromTransactionId, num);
  json::putOptional(o, "upgradedToTransactionId", upgradedToTransactionId, num);
  // Required dates go through the same lambda as the optional ones, which keeps a single date
  // format in the object.
  o["createdAt"] = date(createdAt);
  o["updatedAt"] = date(updatedAt);
  return o;
}

}  // namespace zorva
