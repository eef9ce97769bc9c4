/*
 * Pairs the columns of `transactions` with members of the row struct and of its change set, in one
 * descriptor built on first use. The text and JSON methods at the end hold no field list of their
 * own: they pass *this to that descriptor, so the column list decides what they have to work with.
 * A field added to the structs needs an entry here too, and the compiler does not notice when it
 * is left out.
 */
#include "core/database/tables/transaction_table.h"

namespace zorva::db {

const TableDescriptor<Transaction, TransactionsCompanion>& transactionsTable() {
  using R = Transaction;
  using C = TransactionsCompanion;
  // Built once, on the first call; C++ makes a concurrent first call wait until it is ready. Later
  // calls return the same object, so callers can hold on to the reference.
  static const TableDescriptor<R, TransactionsCompanion> table = [] {
    // The two member pointers of an entry must name the same field. Types alone do not catch a
    // mix-up: priceCents and membershipTypePriceCents are both 64-bit integers. isSubscription is
    // the one entry with jsonKeyed. Only the two local timestamps have a default; created_at and
    // updated_at have none.
    TableDescriptor<R, TransactionsCompanion> t(
        "transactions", "Transaction", "TransactionsCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("user_id", "userId", &R::userId, &C::userId),
            column("membership_type_name", "membershipTypeName", &R::membershipTypeName,
                   &C::membershipTypeName),
            column("membership_type_price_cents", "membershipTypePriceCents", &R::membershipTypePriceCents,
                   &C::membershipTypePriceCents),
            column("price_cents", "priceCents", &R::priceCents, &C::priceCents),
            column("currency", "currency", &R::currency, &C::currency),
            column("payment_status", "paymentStatus", &R::paymentStatus, &C::paymentStatus),
            column("payment_provider", "paymentProvider", &R::paymentProvider, &C::paymentProvider),
            column("is_subscription", "isSubscription", &R::isSubscription, &C::isSubscription,
                   jsonKeyed("subscription")),
            column("is_first_payment", "isFirstPayment", &R::isFirstPayment, &C::isFirstPayment),
            column("provider_transaction_id", "providerTransactionId", &R::providerTransactionId,
                   &C::providerTransactionId),
            column("provider_subscription_id", "providerSubscriptionId", &R::providerSubscriptionId,
                   &C::providerSubscriptionId),
            column("membership_balance_change_id", "membershipBalanceChangeId", &R::membershipBalanceChangeId,
                   &C::membershipBalanceChangeId),
            column("refund_balance_change_id", "refundBalanceChangeId", &R::refundBalanceChangeId,
                   &C::refundBalanceChangeId),
            column("refunded_amount_cents", "refundedAmountCents", &R::refundedAmountCents,
                   &C::refundedAmountCents),
            column("canceled_at", "canceledAt", &R::canceledAt, &C::canceledAt),
            column("canceled_reason", "canceledReason", &R::canceledReason, &C::canceledReason),
            column("paid_at", "paidAt", &R::paidAt, &C::paidAt),
            column("upgraded_from_transaction_id", "upgradedFromTransactionId", &R::upgradedFromTransactionId,
                   &C::upgradedFromTransactionId),
            column("upgraded_to_transaction_id", "upgradedToTransactionId", &R::upgradedToTransactionId,
                   &C::upgradedToTransactionId),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("updated_at", "updatedAt", &R::updatedAt, &C::updatedAt),
            column("local_created_at", "localCreatedAt", &R::localCreatedAt, &C::localCreatedAt,
                   defaultTo(kCurrentTimeDefault)),
            column("local_updated_at", "localUpdatedAt", &R::localUpdatedAt, &C::localUpdatedAt,
                   defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string Transaction::toString() const { return transactionsTable().toString(*this); }
nlohmann::ordered_json Transaction::toJson() const { return transactionsTable().toJson(*this); }
// The argument's type picks the change-set form; the change set has no toJson.
std::string TransactionsCompanion::toString() const { return transactionsTable().toString(*this); }

}  // namespace zorva::db
