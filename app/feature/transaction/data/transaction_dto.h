#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/enums.h"
#include "shared/data/json_fields.h"

namespace zorva {

// One order of the user as the backend sends it. Amounts are integer cents.
struct TransactionDto {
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

  bool operator==(const TransactionDto&) const = default;
  // Throws std::invalid_argument for a missing key, a wrong type or an
  // unknown wire value; numbers are truncated.
  static TransactionDto fromJson(const json::Json& j);
  // Optional keys only when present.
  json::OrderedJson toJson() const;
};

}  // namespace zorva
