#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/database/tables/transaction_table.h"
#include "feature/transaction/data/transaction_dto.h"

namespace zorva {

// One order of the user, as the order screens show it.
struct TransactionModel : TransactionFields {
  bool operator==(const TransactionModel&) const = default;
  QString toString() const;

  static TransactionModel fromTransactionDto(const TransactionDto& dto);
  static TransactionModel fromEntity(const db::Transaction& row);
  // All 22 columns; the local times left to the table's defaults.
  db::TransactionsCompanion toCompanion() const;
};

}  // namespace zorva
