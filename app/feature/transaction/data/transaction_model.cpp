/*
 * Moves an order between its three shapes: the backend's TransactionDto, the database row and the
 * TransactionModel the screens use. The DTO shares its base with the model and is copied whole,
 * while the row has its own enums and std::string texts, so the helpers below convert those in
 * both directions. fromEntity and toCompanion mirror each other, and a new field has to be added
 * to both and to toString.
 */
#include "feature/transaction/data/transaction_model.h"

namespace zorva {
namespace {

// Maps an enum to its twin in the other layer through the underlying number, so both must list
// their values in the same order. The value 2 becomes whatever the target enum has at 2; nothing
// checks that it has one, and inserting a value on one side shifts the meaning of those after it.
template <typename To, typename From>
To transactionIndexCast(From v) {
  return static_cast<To>(static_cast<int>(v));
}

// An unset value stays unset instead of turning into the enum's value 0.
template <typename To, typename From>
std::optional<To> transactionOptionalCast(const std::optional<From>& v) {
  if (!v) return std::nullopt;
  return transactionIndexCast<To>(*v);
}

// Converts to UTF-8 for the database. An empty text stays a present, empty text and is not mixed
// up with an unset one.
std::optional<std::string> transactionStdText(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  return s->toStdString();
}

std::optional<QString> transactionQText(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  return QString::fromStdString(*s);
}

}  // namespace

// Unset optionals print as the word null, so every field shows up in the text whether or not it
// has a value.
QString TransactionModel::toString() const {
  auto opt = [](const std::optional<std::int64_t>& v) {
    return v ? QString::number(*v) : QStringLiteral("null");
  };
  auto optText = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); };
  auto optDate = [](const std::optional<QDateTime>& v) {
    return v ? json::isoString(*v) : QStringLiteral("null");
  };
  return "TransactionModel(id: " + QString::number(id) + ", userId: " + QString::number(userId) +
         ", membershipTypeName: " + enumText(membershipTypeName) +
         ", membershipTypePriceCents: " + QString::number(membershipTypePriceCents) +
         ", priceCents: " + QString::number(priceCents) + ", currency: " + enumText(currency) +
         ", paymentStatus: " + enumText(paymentStatus) + ", paymentProvider: " + enumText(paymentProvider) +
         ", subscription: " + (subscription ? "true" : "false") +
         ", isFirstPayment: " + (isFirstPayment ? "true" : "false") +
         ", providerTransactionId: " + optText(providerTransactionId) +
         ", providerSubscriptionId: " + optText(providerSubscriptionId) +
         ", membershipBalanceChangeId: " + opt(membershipBalanceChangeId) +
         ", refundBalanceChangeId: " + opt(refundBalanceChangeId) +
         ", refundedAmountCents: " + QString::number(refundedAmountCents) +
         ", canceledAt: " + optDate(canceledAt) +
         ", canceledReason: " + (canceledReason ? enumText(*canceledReason) : QStringLiteral("null")) +
         ", paidAt: " + optDate(paidAt) + ", upgradedFromTransactionId: " + opt(upgradedFromTransactionId) +
         ", upgradedToTransactionId: " + opt(upgradedToTransactionId) +
         ", createdAt: " + json::isoString(createdAt) + ", updatedAt: " + json::isoString(updatedAt) + ")";
}

// Assigns just the shared base part, which copies all the fields at once. A field declared in
// TransactionDto itself, outside TransactionFields, would not be carried over.
TransactionModel TransactionModel::fromTransactionDto(const TransactionDto& d) {
  TransactionModel m;
  static_cast<TransactionFields&>(m) = d;
  return m;
}

// The outer braces are for the model and the inner ones for its TransactionFields base. Values are
// matched by position, so this list must follow the declaration order there; a field appended
// there but not here silently keeps its default.
TransactionModel TransactionModel::fromEntity(const db::Transaction& r) {
  return {{r.id,
           r.userId,
           transactionIndexCast<MembershipTypeName>(r.membershipTypeName),
           r.membershipTypePriceCents,
           r.priceCents,
           transactionIndexCast<Currency>(r.currency),
           transactionIndexCast<PaymentStatus>(r.paymentStatus),
           transactionIndexCast<PaymentProvider>(r.paymentProvider),
           r.isSubscription,
           r.isFirstPayment,
           transactionQText(r.providerTransactionId),
           transactionQText(r.providerSubscriptionId),
           r.membershipBalanceChangeId,
           r.refundBalanceChangeId,
           r.refundedAmountCents,
           r.canceledAt,
           transactionOptionalCast<CanceledReason>(r.canceledReason),
           r.paidAt,
           r.upgradedFromTransactionId,
           r.upgradedToTransactionId,
           r.createdAt,
           r.updatedAt}};
}

// Unset optionals are assigned as well, not skipped. The subscription flag is the one field whose
// name differs here: the column is isSubscription.
db::TransactionsCompanion TransactionModel::toCompanion() const {
  db::TransactionsCompanion c;
  c.id = id;
  c.userId = userId;
  c.membershipTypeName = transactionIndexCast<db::MembershipTypeName>(membershipTypeName);
  c.membershipTypePriceCents = membershipTypePriceCents;
  c.priceCents = priceCents;
  c.currency = transactionIndexCast<db::Currency>(currency);
  c.paymentStatus = transactionIndexCast<db::PaymentStatus>(paymentStatus);
  c.paymentProvider = transactionIndexCast<db::PaymentProvider>(paymentProvider);
  c.isSubscription = subscription;
  c.isFirstPayment = isFirstPayment;
  c.providerTransactionId = transactionStdText(providerTransactionId);
  c.providerSubscriptionId = transactionStdText(providerSubscriptionId);
  c.membershipBalanceChangeId = membershipBalanceChangeId;
  c.refundBalanceChangeId = refundBalanceChangeId;
  c.refundedAmountCents = refundedAmountCents;
  c.canceledAt = canceledAt;
  c.canceledReason = transactionOptionalCast<db::CanceledReason>(canceledReason);
  c.paidAt = paidAt;
  c.upgradedFromTransactionId = upgradedFromTransactionId;
  c.upgradedToTransactionId = upgradedToTransactionId;
  c.createdAt = createdAt;
  c.updatedAt = updatedAt;
  return c;
}

}  // namespace zorva
