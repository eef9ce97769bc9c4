#pragma once

#include <QString>
#include <optional>

#include "platform/enum/enum_meta.h"

namespace zorva {

ZORVA_ENUM(DistributionChannel, dev, androidGooglePlay, androidGooglePlayTest, androidOther, iosAppStore,
           iosTestflight, macAppStore, macTestflight, macOther, desktopOther)

QString channelText(DistributionChannel c);
// The first channel whose text equals the given one.
std::optional<DistributionChannel> parseDistributionChannel(const QString& text);
// From the build settings: the channel text, else dev in the dev environment, else desktopOther.
DistributionChannel readDistributionChannel(const QString& channelText, const QString& environmentText);
DistributionChannel readDistributionChannel();
bool allowsFeatureTestPage(DistributionChannel c);

struct BuildConfig {
  static bool enableSplitTunnelingMock();
};

}  // namespace zorva
