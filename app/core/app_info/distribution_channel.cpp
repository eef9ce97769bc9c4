/*
 * Maps distribution channels to and from their texts and derives from the channel or environment
 * what a build may show. The channel comes from the build settings, with the environment consulted
 * only when the channel text is unknown.
 */
#include "core/app_info/distribution_channel.h"

#include <array>

#include "core/app_info/build_settings.h"
#include "core/app_info/environment.h"

namespace zorva {
namespace {
// Indexed by the enum's position, so the order and number of entries must match
// DistributionChannel. Entry 2, for example, is the text of androidGooglePlayTest.
const std::array<const char*, 10> kTexts = {
    "dev",           "android-google-play", "android-google-play-test",
    "android-other", "ios-app-store",       "ios-testflight",
    "mac-app-store", "mac-testflight",      "mac-other",
    "desktop-other"};
}

QString channelText(DistributionChannel c) { return QString::fromLatin1(kTexts.at(enumIndex(c))); }

std::optional<DistributionChannel> parseDistributionChannel(const QString& text) {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (text == QLatin1String(kTexts[i])) return static_cast<DistributionChannel>(i);
  }
  return std::nullopt;
}

// Matching is exact and case-sensitive. Since environmentFromString() turns unknown text into dev,
// channel "nightly" gives dev with environment "staging" but desktopOther with "prod".
DistributionChannel readDistributionChannel(const QString& channel, const QString& environmentText) {
  if (auto c = parseDistributionChannel(channel)) return *c;
  if (environmentFromString(environmentText) == Environment::dev) return DistributionChannel::dev;
  return DistributionChannel::desktopOther;
}

DistributionChannel readDistributionChannel() {
  return readDistributionChannel(BuildSettings::channel(), BuildSettings::environment());
}

bool allowsFeatureTestPage(DistributionChannel c) {
  switch (c) {
    case DistributionChannel::dev:
    case DistributionChannel::androidGooglePlayTest:
    case DistributionChannel::iosTestflight:
    case DistributionChannel::macTestflight:
    case DistributionChannel::desktopOther:
      return true;
    // Channels not listed are refused, so a newly added one stays closed until it is named above.
    default:
      return false;
  }
}

// Uses the environment compiled into the build, not environmentProvider, so overriding the
// provider does not change it.
bool BuildConfig::enableSplitTunnelingMock() {
  return environmentFromString(BuildSettings::environment()) != Environment::prod;
}

}  // namespace zorva
