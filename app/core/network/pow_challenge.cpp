/*
 * Converts a proof-of-work challenge and its solution to JSON and text, and reads the challenge
 * back. Reading checks the type of each field before filling the struct, so a caller gets a
 * complete challenge or an exception.
 */
#include "core/network/pow_challenge.h"

#include <stdexcept>

namespace zorva {

QString PowChallengeResponse::toString() const {
  return QStringLiteral("PowChallengeResponse(challenge: %1, difficulty: %2, challengeType: %3)")
      .arg(challenge)
      .arg(difficulty)
      .arg(challengeType.value_or(QStringLiteral("null")));
}

json::OrderedJson PowChallengeResponse::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["challenge"] = json::str(challenge);
  o["difficulty"] = difficulty;
  json::putOptional(o, "challengeType", challengeType, json::str);
  return o;
}

PowChallengeResponse PowChallengeResponse::fromJson(const QVariantMap& json) {
  const auto c = json.value("challenge");
  const auto d = json.value("difficulty");
  if (c.typeId() != QMetaType::QString) throw std::invalid_argument("challenge must be a text");
  bool ok = false;
  const double dv = d.toDouble(&ok);
  const bool numeric = d.typeId() == QMetaType::Double || d.typeId() == QMetaType::Int ||
                       d.typeId() == QMetaType::LongLong || d.typeId() == QMetaType::UInt ||
                       d.typeId() == QMetaType::ULongLong;
  // Both bounds fit a 32-bit int, so a number between them can be cast below without overflow. The
  // cast drops the fraction: 20.9 becomes 20.
  if (!numeric || !ok || dv < -1e9 || dv > 1e9) throw std::invalid_argument("difficulty must be a number");
  PowChallengeResponse r;
  r.challenge = c.toString();
  r.difficulty = static_cast<int>(dv);
  const auto t = json.value("challengeType");
  // Absent and null both leave the type empty; a present value must be text.
  if (t.isValid() && !t.isNull()) {
    if (t.typeId() != QMetaType::QString) throw std::invalid_argument("challengeType must be a text");
    r.challengeType = t.toString();
  }
  return r;
}

QString SolveChallengeRequest::toString() const {
  return QStringLiteral("SolveChallengeRequest(nonce: %1, userId: %2)")
      .arg(nonce, userId ? QString::number(*userId) : QStringLiteral("null"));
}

json::OrderedJson SolveChallengeRequest::toJson() const {
  json::OrderedJson o = json::OrderedJson::object();
  o["nonce"] = json::str(nonce);
  json::putOptional(o, "userId", userId, [](int64_t v) { return v; });
  return o;
}

}  // namespace zorva
