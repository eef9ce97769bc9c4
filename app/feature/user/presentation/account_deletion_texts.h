#pragma once
// Texts and rules the account-deletion views share: the offered reasons and
// their labels, the free text sent with "other", the first sentence of the
// code description, and where a consequence sentence links the privacy policy.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "feature/user/data/user_requests.h"

namespace zorva {

class Translations;

// The six offered reasons in their order, with their labels.
std::vector<std::pair<AccountDeletionReason, QString>> offeredDeletionReasons(const Translations& t);
// The trimmed free text, only for `other` and only when not blank.
std::optional<QString> deletionReasonText(std::optional<AccountDeletionReason> reason, const QString& text);
// Up to and including the first ". "'s full stop; the whole text without one.
QString firstSentence(const QString& text);

struct PrivacyPolicySplit {
  QString before, marker, after;
};
// The first marker of the fixed list found in the sentence, split around its
// first occurrence; none when the sentence holds no marker.
std::optional<PrivacyPolicySplit> privacyPolicySplit(const QString& sentence);

// The four consequence sentences in their order.
QStringList deletionImpacts(const Translations& t);

}  // namespace zorva
