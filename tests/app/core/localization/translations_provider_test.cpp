/*
 * Follows a locale change from the preferences to the texts on offer. The stored name sets
 * localePreferencesProvider, translationsProvider supplies the matching root, and the process-wide
 * LocaleSettings ends up with the same locale and announces it on its stream. The second test
 * checks the fixed list of locales and their Qt counterparts.
 */
#include "core/localization/translations_provider.h"

#include <gtest/gtest.h>

#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "gen/translations.h"
#include "memory_preference_store.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::runTask;
using test::settle;

// One test: LocaleSettings is process-wide, and the first part checks it
// before anything has set a locale.
TEST(TranslationsProvider, FollowsTheChosenLocaleAndUpdatesLocaleSettings) {
  LocaleSettings& settings = LocaleSettings::instance();
  EXPECT_EQ(settings.currentLocale(), AppLocale::zhHans);
  const Translations& root = settings.currentRoot();
  EXPECT_EQ(typeid(root), typeid(Translations));
  EXPECT_EQ(settings.currentRoot().tray().open(), u"打开 ZorvaVPN");

  // The subscription comes before the first provider read, because the step to en happens during
  // that read and would be missed later.
  std::vector<AppLocale> announced;
  auto sub = settings.localeStream().listen([&](const AppLocale& l) { announced.push_back(l); });

  auto store = std::make_shared<test::MemoryPreferenceStore>();
  store->values[kLocalePreferenceKey] = "en";
  ProviderContainer c({localePreferenceStoreProvider.overrideWithValue(store)});
  // Nothing here calls LocaleSettings directly. Reading the provider is what moves it from zhHans
  // to en.
  auto enRoot = c.read(translationsProvider);
  ASSERT_NE(dynamic_cast<const TranslationsEn*>(enRoot.get()), nullptr);
  EXPECT_EQ(settings.currentLocale(), AppLocale::en);
  EXPECT_EQ(settings.currentRoot().tray().open(), u"Open ZorvaVPN");

  // The callback does nothing. The subscription is there to have the provider watched while the
  // locale changes.
  auto watched = c.listen(translationsProvider, [](const auto&, const auto&) {});
  runTask(c.read(localePreferencesProvider.notifier())->setLocale(AppLocale::ru));
  settle();
  auto ruRoot = c.read(translationsProvider);
  EXPECT_NE(dynamic_cast<const TranslationsRu*>(ruRoot.get()), nullptr);
  EXPECT_NE(ruRoot.get(), enRoot.get());
  EXPECT_NE(dynamic_cast<const TranslationsRu*>(&settings.currentRoot()), nullptr);
  // Two calls return the same object, so the current root is kept and not built anew each time.
  EXPECT_EQ(&settings.currentRoot(), &settings.currentRoot());

  EXPECT_EQ(settings.setLocale(AppLocale::ru), AppLocale::ru);  // same locale: nothing announced
  settle();
  // zhHans is absent although it was current when listening began, so the stream reports changes
  // and not the starting value.
  EXPECT_EQ(announced, (std::vector<AppLocale>{AppLocale::en, AppLocale::ru}));
}

TEST(AppLocaleUtils, ListsTheFourLocalesInOrder) {
  const auto& utils = AppLocaleUtils::instance();
  EXPECT_EQ(utils.baseLocale(), AppLocale::zhHans);
  EXPECT_EQ(utils.locales(),
            (QList<AppLocale>{AppLocale::zhHans, AppLocale::en, AppLocale::ru, AppLocale::zhHant}));
  const QList<QLocale> supported = utils.supportedLocales();
  ASSERT_EQ(supported.size(), 4);
  // The entries follow the order of locales(). Both Chinese ones share a language, so they are
  // told apart by script.
  EXPECT_EQ(supported[0].script(), QLocale::SimplifiedHanScript);
  EXPECT_EQ(supported[1].language(), QLocale::English);
  EXPECT_EQ(supported[2].language(), QLocale::Russian);
  EXPECT_EQ(supported[3].script(), QLocale::TraditionalHanScript);
}

}  // namespace
}  // namespace zorva
