/*
 * Picks the text and the two colours for a referral's reward status. A record with at least one
 * rewarded month gets the earned look and any other the waiting look; one function takes its
 * colours from the theme, the other uses fixed ones.
 */
#include "feature/referral/presentation/ui/referral_status.h"

#include "core/theme/qelt_color_system.h"
#include "core/toast/toast_card.h"
#include "feature/referral/data/models/referral_model.h"
#include "gen/translations.h"

namespace zorva {

ReferralStatusLook ReferralStatusLook::forRecord(const ReferralModel& record, const Translations& t,
                                                 const QeltColorSystem& c) {
  const auto& page = t.pages().referral().recordPage();
  // Zero months still counts as waiting; 3 months gives page.earned(3.0).
  if (record.totalRewardMonth > 0)
    return {page.earned(static_cast<double>(record.totalRewardMonth)), c.green500, c.green500};
  const QColor warning = ToastCard::colorOf(ToastKind::warning, c);
  return {page.waiting(), warning, warning};
}

ReferralStatusLook ReferralStatusLook::forDesktopRecord(const ReferralModel& record, const Translations& t) {
  const auto& d = t.pages().desktopInvitation();
  if (record.totalRewardMonth > 0)
    return {d.rewarded(static_cast<double>(record.totalRewardMonth)), QColor(0xFF36B836u), QColor(0xFFECF8EBu)};
  return {d.pendingPurchase(), QColor(0xFFD59C00u), QColor(0xFFFFFEEBu)};
}

}  // namespace zorva
