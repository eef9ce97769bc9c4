/*
 * Turns the connection controller's async value into the title, subtitle, button text, animation
 * and action that the header shows. resolveConnectionHeaderContent decides the case and hands over
 * to the small builders, which fill the struct by position, so their values must stay in its field
 * order. No state is kept between calls: the same value, translations and fallbacks give the same
 * content.
 */
#include "feature/connection/presentation/ui/connection_header_content.h"

#include "core/localization/country_localizations.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// These names become part of the translation keys built in translatedStatusText, so changing one
// also changes which texts are looked up.
const char* statusName(CoreStatus s) {
  switch (s) {
    case CoreStatus::connected: return "connected";
    case CoreStatus::connecting: return "connecting";
    case CoreStatus::disconnecting: return "disconnecting";
    case CoreStatus::disconnected: return "disconnected";
  }
  return "disconnected";
}

QString animationOf(CoreStatus s) {
  switch (s) {
    case CoreStatus::connected: return QStringLiteral("assets/animation/connection_flow_awake.lottie");
    case CoreStatus::connecting: return QStringLiteral("assets/animation/connection_opening_eyes.lottie");
    case CoreStatus::disconnecting: return QStringLiteral("assets/animation/connection_disconnect.lottie");
    // Disconnected leaves the switch for the sleeping cat below, which the loading and failed
    // contents borrow too.
    case CoreStatus::disconnected: break;
  }
  return QStringLiteral("assets/animation/connection_sleeping_cat.lottie");
}

ConnectionHeaderContent loadingContent(const Translations& t) {
  // The empty QString is the button text: measureAt counts it as a label of width 0, and the
  // button then takes its minimum width.
  return {t.text("pages.home.connection.header.loadingTitle"),
          t.text("pages.home.connection.header.loadingSubtitle"), QString(),
          animationOf(CoreStatus::disconnected), ConnectionHeaderAction::loading};
}

ConnectionHeaderContent failedContent(const Translations& t) {
  return {t.text("pages.home.connection.header.errorTitle"), t.text("pages.home.connection.header.errorSubtitle"),
          t.text("pages.home.connection.header.retry"), animationOf(CoreStatus::disconnected),
          ConnectionHeaderAction::retry};
}

ConnectionHeaderContent connectedContent(const NodeModel& node, const Translations& t,
                                         const CountryLocalizations& countries) {
  // A live connection shows where it goes: the country as title and the node's tags as subtitle.
  // Only the button text comes from the status texts.
  return {tAsCountry(node.countryCode, countries), node.tagDesc().join(' '),
          translatedStatusText(CoreStatus::connected, t).button, animationOf(CoreStatus::connected),
          ConnectionHeaderAction::disconnect};
}

ConnectionHeaderContent dataContent(const ConnectionState& s, const Translations& t,
                                    const CountryLocalizations& countries) {
  const CoreStatus status = s.connectionStatus;
  if (status == CoreStatus::disconnected && s.shouldShowHeaderLoading()) return loadingContent(t);
  if (status == CoreStatus::connected) return connectedContent(s.activeNode, t, countries);
  const ConnectionStatusTexts texts = translatedStatusText(status, t);
  // Connected has already returned above, so the loading action here stands for connecting and
  // disconnecting.
  const auto action = status == CoreStatus::disconnected ? ConnectionHeaderAction::connect
                                                         : ConnectionHeaderAction::loading;
  return {texts.title, texts.desc, texts.button, animationOf(status), action};
}

}  // namespace

ConnectionStatusTexts translatedStatusText(CoreStatus status, const Translations& t) {
  const QString base = QStringLiteral("pages.home.buttonDrawer.") + statusName(status);
  return {t.text(base + ".title"), t.text(base + ".desc"), t.text(base + ".button")};
}

ConnectionHeaderContent resolveConnectionHeaderContent(const AsyncValue<ConnectionState>& value,
                                                       const Translations& t, const CountryLocalizations& countries,
                                                       std::optional<CoreStatus> fallbackCoreStatus,
                                                       const std::optional<NodeModel>& fallbackNode) {
  const ConnectionState* state = value.valueOrNull();
  // Tested before the error and loading checks, so a value that still holds a connected state
  // keeps showing its node while it reloads or after it fails.
  if (state && state->connectionStatus == CoreStatus::connected) return connectedContent(state->activeNode, t, countries);
  // The fallback counts only when there is no state at all. With no state and a connected
  // fallback, even an error or a load in progress is passed over and the connected content below
  // is shown; a held state that is not connected ignores the fallback.
  if (state || fallbackCoreStatus.value_or(CoreStatus::disconnected) != CoreStatus::connected) {
    if (value.hasError()) return failedContent(t);
    if (value.isLoading()) return loadingContent(t);
    if (state) return dataContent(*state, t, countries);
    return loadingContent(t);
  }
  if (fallbackNode) return connectedContent(*fallbackNode, t, countries);
  // Connected by the fallback status but with no node to name: the general connected texts take
  // the place of country and tags.
  const ConnectionStatusTexts texts = translatedStatusText(CoreStatus::connected, t);
  return {texts.title, texts.desc, texts.button, animationOf(CoreStatus::connected), ConnectionHeaderAction::disconnect};
}

}  // namespace zorva
