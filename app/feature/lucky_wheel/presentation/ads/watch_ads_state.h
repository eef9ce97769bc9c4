#pragma once

#include <QString>
#include <optional>

#include "core/model/enums.h"

namespace zorva {

class Translations;

// What the extra-chances sheet shows of the ad in use.
struct WatchAdsState {
  bool isAdLoaded = false;
  bool isLoading = false;
  // Text of the last failure; none once a new attempt starts.
  std::optional<QString> error;

  bool operator==(const WatchAdsState&) const = default;
  QString toString() const;
};

// Ad failures; the attempts of this build report only `unavailable`.
ZORVA_ENUM(WatchAdsError, invalidRequest, noFill, network, server, timeout, appIdMissing, adAlreadyUsed,
           mediation, internal, unavailable)

// The failure's text of the section errors.watchAds.
QString watchAdsErrorMessage(WatchAdsError error, const Translations& t);

}  // namespace zorva
