/*
 * Pure functions that turn translations and user input into the texts of account deletion, keeping
 * no state between calls. The order of the returned lists is fixed here, and an empty optional
 * means that there is nothing to send or to link.
 */
#include "feature/user/presentation/account_deletion_texts.h"

#include "gen/translations.h"

namespace zorva {

std::vector<std::pair<AccountDeletionReason, QString>> offeredDeletionReasons(const Translations& t) {
  const auto& o = t.pages().profile().accountDeletion().reason().options();
  return {{AccountDeletionReason::temporarilyNotNeeded, o.notNeeded()},
          {AccountDeletionReason::poorConnectionExperience, o.poorConnection()},
          {AccountDeletionReason::priceNotSuitable, o.pricing()},
          {AccountDeletionReason::privacyOrSecurityConcerns, o.privacySecurity()},
          {AccountDeletionReason::switchedToOtherProduct, o.switchedProduct()},
          {AccountDeletionReason::other, o.other()}};
}

std::optional<QString> deletionReasonText(std::optional<AccountDeletionReason> reason, const QString& text) {
  // An empty optional also compares unequal to `other`, so a missing reason ends here too.
  if (reason != AccountDeletionReason::other) return std::nullopt;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

QString firstSentence(const QString& text) {
  // For "Code sent. Check mail." the match is at 9 and left(10) gives "Code sent."; a full stop
  // that ends the text has no space after it and does not match.
  const int at = text.indexOf(QStringLiteral(". "));
  return at < 0 ? text : text.left(at + 1);
}

std::optional<PrivacyPolicySplit> privacyPolicySplit(const QString& sentence) {
  static const QStringList markers{QStringLiteral("《隐私政策》"), QStringLiteral("《私隱政策》"),
                                   QStringLiteral("Privacy Policy"),
                                   QStringLiteral("Политике конфиденциальности")};
  // The order of the list decides, not the position in the sentence. "See Privacy Policy." matches
  // at 4 and splits into "See ", the 14-character marker and "."; joined again, the parts give the
  // sentence back.
  for (const QString& m : markers) {
    const int at = sentence.indexOf(m);
    if (at < 0) continue;
    return PrivacyPolicySplit{sentence.left(at), m, sentence.mid(at + m.size())};
  }
  return std::nullopt;
}

QStringList deletionImpacts(const Translations& t) {
  const auto& i = t.pages().profile().accountDeletion().confirm().impacts();
  return {i.immediateEffect(), i.deviceAccess(), i.noRefund(), i.noWithdrawal()};
}

}  // namespace zorva
