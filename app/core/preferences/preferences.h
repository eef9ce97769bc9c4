#pragma once

#include <cstdint>

#include "core/model/enums.h"
#include "core/model/leaf_log_level.h"
#include "core/preferences/preferences_notifier.h"
#include "core/util/lat_lng_utils.h"

namespace zorva {

// The typed settings that survive a restart.
struct Preferences {
  using LeafLogLevelEntry = PreferencesNotifier<LeafLogLevel, QString>;
  using TextEntry = PreferencesNotifier<QString>;
  using BoolEntry = PreferencesNotifier<bool>;
  using IntEntry = PreferencesNotifier<int>;
  // Server ids are 64-bit.
  using IdEntry = PreferencesNotifier<std::int64_t>;
  using DoubleEntry = PreferencesNotifier<double>;
  using PlanEntry = PreferencesNotifier<MembershipTypeName, QString>;
  using LatLngEntry = PreferencesNotifier<LatLng, QString>;

  static const LeafLogLevelEntry::Provider leafLogLevel;
  static const TextEntry::Provider userCountryCode;
  static const BoolEntry::Provider globalMode;
  static const TextEntry::Provider publicIp;
  static const IdEntry::Provider activeNodeId;
  static const TextEntry::Provider appIconTheme;
  static const PlanEntry::Provider selectedPlanId;
  static const BoolEntry::Provider isPawClicked;
  static const DoubleEntry::Provider mapZoom;
  static const LatLngEntry::Provider mapCenter;
  static const BoolEntry::Provider featureTestPageUnlocked;
  static const TextEntry::Provider mapTheme;
  static const BoolEntry::Provider startOnBoot;
  static const BoolEntry::Provider onboardingShown;
  static const IntEntry::Provider connectionTimes;

  // The sign-out reset of the user's own entries and the locale.
  static QCoro::Task<> clearUserData(ProviderContainer& container);
};

// "lat,lng", each the shortest text that reads back as the same double.
QString latLngPreferenceText(const LatLng& point);

}  // namespace zorva
