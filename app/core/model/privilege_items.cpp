/*
 * Builds the membership comparison table in display order, each heading directly followed by its
 * rows. Titles and cell texts are looked up in the given translations.
 */
#include "core/model/privilege_items.h"

#include "core/localization/translations_provider.h"
#include "gen/translations.h"

namespace zorva {

std::vector<PrivilegeItem> getPrivilegeItems(const Translations& t) {
  auto p = [&t](const char* key) { return t.text(QStringLiteral("pages.privilege.") + key); };
  // With both flags false, isHeading() is true, so an ordinary row needs at least one flag set.
  auto heading = [&p](const char* key) {
    return PrivilegeItem{p(key), false, false, std::nullopt, std::nullopt};
  };
  auto both = [&p](const char* key) { return PrivilegeItem{p(key), true, true, std::nullopt, std::nullopt}; };
  // Order here is the order shown. The deviceCount row carries deviceCountVip for Pro and
  // deviceCountSvip for Premium; customSolution is the one row limited to Premium.
  return {
      heading("vpn"),
      both("stableVpn"),
      both("globalNetwork"),
      both("trackerBlocking"),
      {p("bandwidth"), true, true, p("unlimited"), p("unlimited")},
      {p("networkPerformance"), true, true, p("networkStandard"), p("networkFaster")},
      heading("deviceSecurity"),
      both("threatDetection"),
      both("malwareProtection"),
      {p("deviceCount"), true, true, p("deviceCountVip"), p("deviceCountSvip")},
      heading("privacyProtection"),
      both("dataBreachAlert"),
      both("identityProtection"),
      both("noLogPolicy"),
      heading("exclusiveService"),
      both("dedicatedSupport"),
      {p("customSolution"), false, true, std::nullopt, std::nullopt},
  };
}

}  // namespace zorva
