// The settings pane's language selector shows the language in use, also
// when that changed elsewhere (the account's language adopted, another page).
#include "account_views_test.h"
#include "components/selection/zorva_selector.h"
#include "core/localization/locale_names.h"

namespace zorva::test {
namespace {

class DesktopLanguageSelectorTest : public AccountViewsTest {};

// Changes the locale from outside the selector while the settings pane stays open, so the selector
// can be right only if it listens for the change.
TEST_F(DesktopLanguageSelectorTest, TheSelectorFollowsTheLocaleChangedElsewhere) {
  signInWith(userJson(), nlohmann::json::array({deviceJson(1)}));
  setLocale(AppLocale::en);
  mount(QSize(1280, 800));
  router().go("/Profile/settings");
  // Looks the widget up again on each call, since a locale change may rebuild the pane and leave a
  // stored pointer dangling.
  auto selector = [&] {
    return findShown<ui::ZorvaSelector<AppLocale>>(app.get(), "desktop_profile_language_selector");
  };
  ASSERT_TRUE(waitFor([&] { return selector() != nullptr; })) << shownNames();
  EXPECT_EQ(selector()->fieldText(), localeName(AppLocale::en));
  // Each entry differs from the locale before it, so every round is a real change, ending back at
  // English.
  for (const AppLocale locale : {AppLocale::ru, AppLocale::zhHans, AppLocale::en}) {
    SCOPED_TRACE(localeName(locale).toStdString());
    setLocale(locale);
    ASSERT_TRUE(waitFor([&] {
      settle();
      return selector() && selector()->fieldText() == localeName(locale);
    })) << (selector() ? selector()->fieldText().toStdString() : "no selector");
    const auto* shown = selector()->selectedOption();
    ASSERT_NE(shown, nullptr);
    // The field's text alone could be right while the selection lagged behind, so the chosen
    // option's value is checked too.
    EXPECT_EQ(shown->value, locale);
  }
}

}  // namespace
}  // namespace zorva::test
