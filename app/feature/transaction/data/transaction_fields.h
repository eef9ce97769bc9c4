/*
 * Holds the values of one order as a plain aggregate that both TransactionDto and TransactionModel
 * derive from, so an order passes from one to the other in a single base assignment. Declaration
 * order matters: TransactionModel::fromEntity fills the fields by position, so swapping two of the
 * same type, such as the two price fields, still compiles but exchanges their values.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

// The fields of one order, the same on the wire and on screen. Amounts are
// integer cents.
struct TransactionFields {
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

  // Compares all 22 fields. Two QDateTime values are equal when they mean the same instant, even
  // if their time zones differ.
  bool operator==(const TransactionFields&) const = default;
};

}  // namespace zorva
