/*
 * Declares the in-memory forms of a `transactions` record: a complete row, and a change set in
 * which a column may be left out. Both have the same 24 members in the same order, matching the
 * column list behind transactionsTable(), through which they are printed. Adding or removing a
 * column therefore touches both structs and that list.
 */
#pragma once

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/database/stored_enums.h"
#include "core/database/table_descriptor.h"

namespace zorva::db {

// A row of `transactions`.
struct Transaction {
  // The {} initializers start a default-constructed row at 0 or false instead of indeterminate
  // values; an enum starts at the value numbered 0.
  std::int64_t id{};
  std::int64_t userId{};
  MembershipTypeName membershipTypeName{};
  std::int64_t membershipTypePriceCents{};
  std::int64_t priceCents{};
  Currency currency{};
  PaymentStatus paymentStatus{};
  PaymentProvider paymentProvider{};
  bool isSubscription{};
  bool isFirstPayment{};
  // Empty means no value; an empty string would still count as present.
  std::optional<std::string> providerTransactionId;
  std::optional<std::string> providerSubscriptionId;
  std::optional<std::int64_t> membershipBalanceChangeId;
  std::optional<std::int64_t> refundBalanceChangeId;
  std::int64_t refundedAmountCents{};
  std::optional<QDateTime> canceledAt;
  std::optional<CanceledReason> canceledReason;
  std::optional<QDateTime> paidAt;
  std::optional<std::int64_t> upgradedFromTransactionId;
  std::optional<std::int64_t> upgradedToTransactionId;
  QDateTime createdAt;
  QDateTime updatedAt;
  QDateTime localCreatedAt;
  QDateTime localUpdatedAt;

  // Compares the local timestamps too, so rows that differ only in localUpdatedAt are unequal.
  bool operator==(const Transaction&) const = default;
  std::string toString() const;
  nlohmann::ordered_json toJson() const;
};

// A change set of `transactions`: one optional value per column.
struct TransactionsCompanion {
  Value<std::int64_t> id;
  Value<std::int64_t> userId;
  Value<MembershipTypeName> membershipTypeName;
  Value<std::int64_t> membershipTypePriceCents;
  Value<std::int64_t> priceCents;
  Value<Currency> currency;
  Value<PaymentStatus> paymentStatus;
  Value<PaymentProvider> paymentProvider;
  Value<bool> isSubscription;
  Value<bool> isFirstPayment;
  // Two layers: the outer one tells whether the change set carries the column, the inner one
  // whether the carried value is empty. Clearing a field thus differs from leaving it alone.
  Value<std::optional<std::string>> providerTransactionId;
  Value<std::optional<std::string>> providerSubscriptionId;
  Value<std::optional<std::int64_t>> membershipBalanceChangeId;
  Value<std::optional<std::int64_t>> refundBalanceChangeId;
  Value<std::int64_t> refundedAmountCents;
  Value<std::optional<QDateTime>> canceledAt;
  Value<std::optional<CanceledReason>> canceledReason;
  Value<std::optional<QDateTime>> paidAt;
  Value<std::optional<std::int64_t>> upgradedFromTransactionId;
  Value<std::optional<std::int64_t>> upgradedToTransactionId;
  Value<QDateTime> createdAt;
  Value<QDateTime> updatedAt;
  Value<QDateTime> localCreatedAt;
  Value<QDateTime> localUpdatedAt;

  bool operator==(const TransactionsCompanion&) const = default;
  std::string toString() const;
};

const TableDescriptor<Transaction, TransactionsCompanion>& transactionsTable();

}  // namespace zorva::db
