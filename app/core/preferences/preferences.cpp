/*
 * Defines the providers of the persistent settings and resets the user's own ones together. Each
 * definition hands a key, a default and, for a type with another stored form, mapping options to
 * create, which only keeps them for a notifier; the store is read later, when that notifier
 * builds. Changing a key therefore leaves a value saved under the old one unread, and the setting
 * falls back to its default.
 */
#include "core/preferences/preferences.h"

#include "core/localization/locale_preferences.h"

namespace zorva {
namespace {
PreferenceOptions<LeafLogLevel, QString> leafLogLevelOptions() {
  PreferenceOptions<LeafLogLevel, QString> o;
  o.mapFrom = [](const QString& s) { return leafLogLevelFromConfigValue(s); };
  o.mapTo = [](const LeafLogLevel& l) { return configValue(l); };
  return o;
}
// A saved name that matches no enumerator throws in mapFrom. PreferencesEntry::read catches it,
// logs a warning and returns the default, so selectedPlanId then reads as premiumY1.
PreferenceOptions<MembershipTypeName, QString> planOptions() {
  PreferenceOptions<MembershipTypeName, QString> o;
  o.mapFrom = [](const QString& s) {
    auto v = enumByName<MembershipTypeName>(s);
    if (!v) throw std::invalid_argument(("No MembershipTypeName named " + s).toStdString());
    return *v;
  };
  o.mapTo = [](const MembershipTypeName& v) { return enumName(v); };
  return o;
}
PreferenceOptions<double, double> unlogged() {
  PreferenceOptions<double, double> o;
  // Silences only the debug lines of reads and writes; warnings about failures still appear.
  o.needLog = false;
  return o;
}
// Must stay above mapCenter, which takes it as its default: objects in one file are initialised in
// the order of their definitions.
const LatLng kDefaultMapCenter{-5.0, -80.0};
PreferenceOptions<LatLng, QString> mapCenterOptions() {
  PreferenceOptions<LatLng, QString> o;
  // Text that does not parse turns into the default here without throwing, so read logs no warning
  // for it.
  o.mapFrom = [](const QString& s) { return tryParseLatLngPreference(s).value_or(kDefaultMapCenter); };
  o.mapTo = [](const LatLng& p) { return latLngPreferenceText(p); };
  // Applied in both directions: a refused saved point reads as the default, and a refused new one
  // is never written.
  o.validator = [](const LatLng& p) { return isValidLatLng(p); };
  o.needLog = false;
  return o;
}
}  // namespace

// QString::number ignores the user's locale, so the decimal mark is a dot and the comma can only
// be the separator: 12.5 and -0.25 give "12.5,-0.25".
QString latLngPreferenceText(const LatLng& p) {
  return QString::number(p.latitude, 'g', QLocale::FloatingPointShortest) + "," +
         QString::number(p.longitude, 'g', QLocale::FloatingPointShortest);
}

const Preferences::LeafLogLevelEntry::Provider Preferences::leafLogLevel =
    LeafLogLevelEntry::create("leaf_log_level", LeafLogLevel::info, leafLogLevelOptions());
const Preferences::TextEntry::Provider Preferences::userCountryCode =
    TextEntry::create("user_country_code", "cn");
const Preferences::BoolEntry::Provider Preferences::globalMode = BoolEntry::create("global_mode", false);
const Preferences::TextEntry::Provider Preferences::publicIp = TextEntry::create("public_ip", "");
const Preferences::IdEntry::Provider Preferences::activeNodeId = IdEntry::create("active_node_id", 0);
const Preferences::TextEntry::Provider Preferences::appIconTheme =
    TextEntry::create("app_icon_theme", "standard");
const Preferences::PlanEntry::Provider Preferences::selectedPlanId =
    PlanEntry::create("selected_plan_id", MembershipTypeName::premiumY1, planOptions());
const Preferences::BoolEntry::Provider Preferences::isPawClicked = BoolEntry::create("is_paw_clicked", false);
const Preferences::DoubleEntry::Provider Preferences::mapZoom =
    DoubleEntry::create("map_zoom", 2.43, unlogged());
const Preferences::LatLngEntry::Provider Preferences::mapCenter =
    LatLngEntry::create("map_center", kDefaultMapCenter, mapCenterOptions());
const Preferences::BoolEntry::Provider Preferences::featureTestPageUnlocked =
    BoolEntry::create("feature_test_page_unlocked", false);
const Preferences::TextEntry::Provider Preferences::mapTheme =
    TextEntry::create("map_theme", "mapDynamicSummer");
const Preferences::BoolEntry::Provider Preferences::startOnBoot = BoolEntry::create("start_on_boot", true);
const Preferences::BoolEntry::Provider Preferences::onboardingShown =
    BoolEntry::create("onboarding_shown", false);
const Preferences::IntEntry::Provider Preferences::connectionTimes = IntEntry::create("connection_times", 0);

namespace {
// Takes pointers that the coroutine keeps using, so the container must outlive the task; the
// providers are static members and do.
template <typename P>
QCoro::Task<> resetEntry(ProviderContainer* c, const P* provider) {
  auto notifier = c->read(provider->notifier());
  co_await notifier->reset();
}
}  // namespace

// QCoro tasks run as soon as they are called, so every reset has begun before the first await.
// Settings not named here, such as mapCenter or startOnBoot, keep their values.
QCoro::Task<> Preferences::clearUserData(ProviderContainer& container) {
  // Started all at once, then awaited.
  auto a = resetEntry(&container, &globalMode);
  auto b = resetEntry(&container, &activeNodeId);
  auto c = resetEntry(&container, &userCountryCode);
  auto d = resetEntry(&container, &isPawClicked);
  auto e = resetEntry(&container, &selectedPlanId);
  // The locale has its own notifier, and goes back to the device's locale instead of a fixed
  // default.
  auto locale = container.read(localePreferencesProvider.notifier());
  auto f = locale->resetToDeviceLocale();
  co_await std::move(a);
  co_await std::move(b);
  co_await std::move(c);
  co_await std::move(d);
  co_await std::move(e);
  co_await std::move(f);
}

}  // namespace zorva
