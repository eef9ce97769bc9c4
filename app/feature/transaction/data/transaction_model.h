#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/database/tables/transaction_table.h"
#include "feature/transaction/data/transaction_dto.h"

namespace zorva {

// One order of the user, as the order screens show it.
struct TransactionModel {
  std::int64_t id = 0;
  std::int64_t userId = 0;
  MembershipTypeName membershipTypeName = MembershipTypeName::signupD3;
  std::int64_t membershipTypePriceCents = 0;
  std::int64_t priceCents = 0;
  Currency currency = Currency::usd;
  PaymentStatus paymentStatus = PaymentStatus::paid;
  PaymentProvider paymentProvider = PaymentProvider::stripe;
  bool subscription = false;
  bool isFirstPayment = false;
  std::optional<QString> providerTransactionId;
  std::optional<QString> providerSubscriptionId;
  std::optional<std::int64_t> membershipBalanceChangeId;
  std::optional<std::int64_t> refundBalanceChangeId;
  std::int64_t refundedAmountCents = 0;
  std::optional<QDateTime> canceledAt;
  std::optional<CanceledReason> canceledReason;
  std::optional<QDateTime> paidAt;
  std::optional<std::int64_t> upgradedFromTransactionId;
  std::optional<std::int64_t> upgradedToTransactionId;
  QDateTime createdAt;
  QDateTime updatedAt;

  bool operator==(const TransactionModel&) const = default;
  QString toString() const;

  static TransactionModel fromTransactionDto(const TransactionDto& dto);
  static TransactionModel fromEntity(const db::Transaction& row);
  // All 22 columns; the local times left to the table's defaults.
  db::TransactionsCompanion toCompanion() const;
};

}  // namespace zorva
