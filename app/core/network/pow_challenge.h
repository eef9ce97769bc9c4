#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "core/data/json_fields.h"

namespace zorva {

// The body of a 429 that asks for proof of work.
struct PowChallengeResponse {
  QString challenge;
  int difficulty = 0;
  std::optional<QString> challengeType;

  bool operator==(const PowChallengeResponse&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
  // Throws std::invalid_argument when a field has the wrong type.
  static PowChallengeResponse fromJson(const QVariantMap& json);
};

struct SolveChallengeRequest {
  QString nonce;
  std::optional<int64_t> userId;

  bool operator==(const SolveChallengeRequest&) const = default;
  QString toString() const;
  json::OrderedJson toJson() const;
};

}  // namespace zorva
