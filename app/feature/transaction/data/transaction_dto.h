#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"
#include "feature/transaction/data/transaction_fields.h"

namespace zorva {

// One order of the user as the backend sends it.
struct TransactionDto : TransactionFields {
  bool operator==(const TransactionDto&) const = default;
  // Throws std::invalid_argument for a missing key, a wrong type or an
  // unknown wire value; numbers are truncated.
  static TransactionDto fromJson(const json::Json& j);
  // Optional keys only when present.
  json::OrderedJson toJson() const;
};

}  // namespace zorva
