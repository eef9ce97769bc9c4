/*
 * Drives the language settings controller against a scripted backend and a clock the tests move by
 * hand. Saving applies a locale at once and marks it as still to be sent; a push one second later
 * sends it, retries after doubling waits and clears the mark on success. The tests follow that
 * cycle, a newer choice overtaking an older one, the session ending at different moments, and
 * start-up, where a pending mark wins over the account's language. After each jump of the clock,
 * settle or pumpUntil lets the requests and coroutines catch up.
 */
#include "../support/account_test.h"
#include "core/localization/locale_preferences.h"
#include "feature/localization/presentation/language_settings_controller.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class LanguageSyncTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone, so it has to be looked
    // for here before the container is used.
    if (HasFatalFailure()) return;
    setAccount({{"summary", summaryJson(42, json::array())}});
    signIn();
    controller = container->read(languageSettingsControllerProvider);
  }
  int patches() { return countRequests("PATCH", "/api/v1/private/users/me/settings/language"); }
  std::optional<AppLocale> pending() {
    return container->read(localePreferencesProvider.notifier())->readPendingBackendSyncLocale();
  }
  AppLocale locale() { return container->read(localePreferencesProvider); }
  void save(AppLocale l) {
    controller->selectLocale(l);
    ASSERT_TRUE(runTask(controller->handleSave()).isSuccess());
  }

  std::shared_ptr<LanguageSettingsController> controller;
};

TEST_F(LanguageSyncTest, UnreachableBackendIsTriedTenTimesWithDoublingWaits) {
  // Twenty scripted failures are more than the ten attempts can use up, so none of them meets a
  // normal reply.
  backend.script("PATCH", "/api/v1/private/users/me/settings/language", 500, {{"message", "down"}}, 20);
  save(AppLocale::ru);
  EXPECT_EQ(locale(), AppLocale::ru);
  EXPECT_EQ(pending(), AppLocale::ru);
  // Attempt k (from 0) is made 2^(k+1) - 1 seconds after the save.
  int now = 0;
  for (int k = 0; k < 10; ++k) {
    // For k = 0, 1, 2 this gives 1, 3 and 7 seconds, and for the last attempt, k = 9, 1023
    // seconds.
    const int at = (2 << k) - 1;
    // Stops one second short of the attempt. For k = 2 the clock stands at 3 and must reach 6, so
    // it moves by 7 - 1 - 3 = 3 seconds.
    advance(std::chrono::seconds(at - 1 - now));
    settle();
    // The condition is never met, so the event loop runs for the whole wait and a request sent too
    // early has time to be counted.
    pumpUntil([] { return false; }, 10);
    EXPECT_EQ(patches(), k) << "too early before " << at << " s";
    advance(1s);
    now = at;
    const QString line = QString("sync backend locale failed (%1/10): ").arg(k + 1);
    // The line is logged once the attempt has failed. Waiting for it, not just for the request,
    // keeps the clock still until the attempt is over.
    ASSERT_TRUE(pumpUntil([&] { return logs->count(line) == 1; })) << "no attempt at " << at << " s";
    EXPECT_EQ(patches(), k + 1);
  }
  EXPECT_EQ(logs->count("sync backend locale failed (10/10): "), 1);
  // Giving up after the tenth failure leaves the mark, so the choice is not lost.
  EXPECT_EQ(pending(), AppLocale::ru);
}

TEST_F(LanguageSyncTest, ANewerChoiceWinsAndItsSuccessClearsTheMark) {
  save(AppLocale::ru);
  // Half of the first push's one-second wait; the second save comes before anything is sent.
  advance(500ms);
  settle();
  save(AppLocale::zhHant);
  // Brings the clock to 2.5 seconds after the first save, past the due times of both pushes, 1 and
  // 1.5 seconds. A single request then shows that the older push was dropped.
  for (int i = 0; i < 4; ++i) {
    advance(500ms);
    settle();
  }
  ASSERT_TRUE(pumpUntil([&] { return patches() > 0 && !pending(); }));
  ASSERT_EQ(patches(), 1);
  const auto body = json::parse(
      lastRequest("PATCH", "/api/v1/private/users/me/settings/language")["body"].get<std::string>());
  EXPECT_EQ(body["language"], "ZH_HANT");
  ASSERT_TRUE(pumpUntil([&] { return !pending().has_value(); }));
  // The account record is fetched again after the push.
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", "/api/v1/private/users/me/summary") == 1; }));
}

TEST_F(LanguageSyncTest, EachAttemptIsLimitedToFifteenSeconds) {
  // The one scripted reply is delayed, so the fifteen seconds on the test's clock run out before
  // it arrives; the second attempt gets a normal answer.
  backend.script("PATCH", "/api/v1/private/users/me/settings/language", 200, json::object(), 1, 1500);
  save(AppLocale::ru);
  advance(1s);
  ASSERT_TRUE(pumpUntil([&] { return patches() == 1; }));
  advance(15s);
  ASSERT_TRUE(pumpUntil([&] { return logs->count("updateLanguage timed out after 15 seconds") == 1; }));
  EXPECT_EQ(logs->count("sync backend locale failed (1/10): ConnectivityFailure.noConnection"), 1);
  advance(2s);
  ASSERT_TRUE(pumpUntil([&] { return patches() == 2 && !pending(); }));
}

TEST_F(LanguageSyncTest, SessionChangeDuringTheSaveWritesNoMark) {
  // The sign-out lands while the new locale is being applied.
  auto sub = container->listen(localePreferencesProvider, [this](const auto&, const AppLocale& next) {
    if (next == AppLocale::ru) auth()->setUnauthenticated(std::nullopt);
  });
  controller->selectLocale(AppLocale::ru);
  const auto result = runTask(controller->handleSave());
  EXPECT_TRUE(failureText(result).contains("The authenticated session changed while saving locale."));
  // The locale was applied before the session was checked, and the failed save does not take it
  // back.
  EXPECT_EQ(locale(), AppLocale::ru);
  EXPECT_FALSE(pending());
  EXPECT_FALSE(controller->state().isChangingLocale);
  sub.cancel();
}

TEST_F(LanguageSyncTest, SessionChangeStopsThePush) {
  save(AppLocale::ru);
  auth()->setUnauthenticated(std::nullopt);
  // Past the one second at which the first attempt would have been made.
  advance(2s);
  settle();
  pumpUntil([] { return false; }, 100);
  EXPECT_EQ(patches(), 0);
  EXPECT_EQ(pending(), AppLocale::ru);
}

TEST_F(LanguageSyncTest, StartUpPushesAPendingMarkOrAdoptsTheAccountLanguage) {
  auto j = summaryJson(42, json::array());
  j["user"]["language"] = "RU";
  setAccount({{"summary", j}});
  // Set through the preferences and not through the controller, so no mark is left and the sync
  // takes over the account's language.
  runTask(container->read(localePreferencesProvider.notifier())->setLocale(AppLocale::en));
  runTask(controller->syncBackendLocale());
  EXPECT_EQ(locale(), AppLocale::ru);
  EXPECT_EQ(patches(), 0);
  EXPECT_EQ(logs->count("detected locale mismatch, sync: AppLocale.en -> AppLocale.ru"), 1);

  runTask(container->read(localePreferencesProvider.notifier())->markBackendSyncPending(AppLocale::zhHant));
  const int summaries = countRequests("GET", "/api/v1/private/users/me/summary");
  runTask(controller->syncBackendLocale());
  // With a mark pending, the account's language is not even asked for.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/summary"), summaries);
  advance(1s);
  ASSERT_TRUE(pumpUntil([&] { return patches() == 1; }));
  EXPECT_EQ(
      json::parse(
          lastRequest("PATCH", "/api/v1/private/users/me/settings/language")["body"].get<std::string>()),
      json({{"language", "ZH_HANT"}}));
}

TEST_F(LanguageSyncTest, SelectAloneChangesNothing) {
  const AppLocale before = locale();
  controller->selectLocale(AppLocale::ru);
  EXPECT_EQ(locale(), before);
  EXPECT_TRUE(controller->state().hasUnsavedChange());
  EXPECT_FALSE(pending());
  EXPECT_EQ(controller->state().toString(), "LanguageSettingsState(currentLocale: " + toString(before) +
                                                ", selectedLocale: AppLocale.ru, isChangingLocale: false)");
}

}  // namespace
}  // namespace zorva::test
