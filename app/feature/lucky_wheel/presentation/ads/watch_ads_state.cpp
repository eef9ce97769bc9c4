/*
 * Gives an ad state a readable text form and maps each ad failure to its translated message.
 */
#include "feature/lucky_wheel/presentation/ads/watch_ads_state.h"

#include "gen/translations.h"

namespace zorva {

QString WatchAdsState::toString() const {
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // A missing error prints as null: a default state gives "WatchAdsState(isAdLoaded: false,
  // isLoading: false, error: null)".
  return "WatchAdsState(isAdLoaded: " + b(isAdLoaded) + ", isLoading: " + b(isLoading) +
         ", error: " + (error ? *error : QStringLiteral("null")) + ")";
}

QString watchAdsErrorMessage(WatchAdsError error, const Translations& t) {
  const auto& texts = t.errors().watchAds();
  // There is no default branch, so a compiler that checks enum switches can point out a newly
  // added failure without a text.
  switch (error) {
    case WatchAdsError::invalidRequest:
      return texts.invalidRequest();
    case WatchAdsError::noFill:
      return texts.noFill();
    case WatchAdsError::network:
      return texts.network();
    case WatchAdsError::server:
      return texts.server();
    case WatchAdsError::timeout:
      return texts.timeout();
    case WatchAdsError::appIdMissing:
      return texts.appIdMissing();
    case WatchAdsError::adAlreadyUsed:
      return texts.adAlreadyUsed();
    case WatchAdsError::mediation:
      return texts.mediation();
    case WatchAdsError::internal:
      return texts.internal();
    case WatchAdsError::unavailable:
      return texts.unavailable();
  }
  // Reached only with a value outside the listed enumerators; the result is then a null string.
  return {};
}

}  // namespace zorva
