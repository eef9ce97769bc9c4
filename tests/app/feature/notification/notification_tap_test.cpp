/*
 * Feeds notification payloads and pushed server events through the notification code and checks
 * which page opens, which alert appears and what is logged. The tap tests call the handler
 * directly with a payload, while the alert tests go the long way: a signed-in event stream, a
 * control request that makes the test backend push, a fake platform that records alerts, and a
 * click that leads back to the tap handling. Both ends report into lists kept by the fixture, such
 * as the pushed routes and the log. The language is process-wide state, so the tests that change
 * it put it back to simplified Chinese.
 */
#include "core/localization/locale_settings.h"
#include "core/network/sse_client.h"
#include "feature/notification/application/notification_sse_handler.h"
#include "feature/notification/presentation/notification_receiver.h"
#include "gen/translations.h"
#include "support/notification_test.h"

namespace zorva::test {
namespace {

class NotificationTapTest : public NotificationTest {
 protected:
  // Clears the recorded routes first and runs the handler to its end, so the result holds the
  // pushes of this one tap and an empty vector means that nothing opened.
  std::vector<QString> tap(const std::optional<QString>& payload) {
    pushed.clear();
    runTask(NotificationReceiver::handleNotificationTap(NotificationResponse{payload, std::nullopt},
                                                        container->read(notificationTapHooksProvider)));
    return pushed;
  }
};

TEST_F(NotificationTapTest, EachPayloadOpensItsPageAndOnlyAllowedDestinationsOpen) {
  using V = std::vector<QString>;
  const V center{"/NotificationCenter"};
  // Ticket ids are compared in their normalised form: "0042" opens /ChatDetail/42. The 19-digit id
  // is refused although it would fit a signed 64-bit integer, whereas an 18-digit id passes in a
  // destination route. A ticketId given as a JSON number instead of a string falls back to the
  // centre, as text that is not a JSON object does, but an empty or absent payload opens nothing.
  const std::vector<std::pair<std::optional<QString>, V>> cases{
      {R"({"source":"check_in"})", {"/LuckyWheel"}},
      {R"({"source":"ticket","ticketId":"42"})", {"/ChatDetail/42"}},
      {R"({"source":"ticket","ticketId":"0042"})", {"/ChatDetail/42"}},
      {R"({"source":"ticket"})", {}},
      {R"({"source":"ticket","ticketId":"4x"})", {}},
      {R"({"source":"ticket","ticketId":"-1"})", {}},
      {R"({"source":"ticket","ticketId":"1234567890123456789"})", {}},
      {R"({"source":"notification"})", center},
      {R"({"source":"default"})", center},
      {"hello", center},
      {"[]", center},
      {R"({"source":"checkIn"})", center},
      {R"({"source":"ticket","ticketId":42})", center},
      {"", {}},
      {std::nullopt, {}},
      // Destination routes: only the allow-list, exactly; else the source's page.
      {R"({"source":"notification","destinationRoute":"/MembershipCenter"})", {"/MembershipCenter"}},
      {R"({"source":"ticket","ticketId":"3","destinationRoute":"/InviteRecord"})", {"/InviteRecord"}},
      {R"({"source":"default","destinationRoute":"/ChatDetail/123456789012345678"})",
       {"/ChatDetail/123456789012345678"}},
      {R"({"source":"default","destinationRoute":"/setting"})", center},
      {R"({"source":"check_in","destinationRoute":"/FeatureTestPage"})", {"/LuckyWheel"}},
      {R"({"source":"notification","destinationRoute":"/NotificationExample"})", center},
      {R"({"source":"notification","destinationRoute":"/UpdateBottomSheet/x/true"})", center},
      {R"({"source":"notification","destinationRoute":"/AvatarEdit/%2Ftmp%2Fa.png"})", center},
      {R"({"source":"notification","destinationRoute":"/NotificationCenter?x=1"})", center},
      {R"({"source":"notification","destinationRoute":"/ChatDetail/12a"})", center},
      {R"({"source":"ticket","ticketId":"5","destinationRoute":"/ChatDetail/"})", {"/ChatDetail/5"}},
      {R"({"source":"notification","destinationRoute":""})", center},
  };
  for (const auto& [payload, expected] : cases)
    EXPECT_EQ(tap(payload), expected) << payload.value_or("(none)").toStdString();
  // The log gathers over the whole table, so this is a lower bound on the refusals and not a count
  // per case.
  EXPECT_GE(logs->count("destinationRoute refused", LogLevel::warning), 7);
}

TEST_F(NotificationTapTest, UpdateTapsGoToTheUpdateReminderAndNeverNavigate) {
  // The destination here is on the allow-list and would open for another source; for app_update it
  // is ignored.
  EXPECT_TRUE(tap(R"({"source":"app_update","destinationRoute":"/NotificationCenter"})").empty());
  EXPECT_TRUE(tap(R"({"updateVersionCode":17.9,"source":"app_update"})").empty());
  ASSERT_EQ(updateTaps.size(), 2u);
  EXPECT_EQ(updateTaps[0].second, std::nullopt);
  // The fraction is cut off, not rounded: 17.9 arrives as 17. A payload without the field gives
  // nullopt, as the first tap shows.
  EXPECT_EQ(updateTaps[1].second, std::optional<std::int64_t>(17));
  // Without the update reminder the tap is logged, not thrown.
  NotificationTapHooks none;
  runTask(NotificationReceiver::handleNotificationTap({QString(R"({"source":"app_update"})"), std::nullopt},
                                                      none));
  EXPECT_EQ(logs->count("update notification tap failed", LogLevel::error), 1);
}

class NotificationAlertTest : public NotificationTest {
 protected:
  // The locale setting is a singleton that outlives the fixture, so a test that ends in English or
  // Russian would otherwise pass its language on to the next one.
  void TearDown() override {
    LocaleSettings::instance().setLocale(AppLocale::zhHans);
    NotificationTest::TearDown();
  }
  // Creates the event handler before signing in, then waits for the connection, so that a push
  // sent by the test finds both an open stream and a listener.
  void openStream() {
    container->read(notificationSseHandlerProvider);
    signIn();
    ASSERT_TRUE(pumpUntil([&] { return container->read(sseClientProvider)->isConnected(); }));
  }
};

TEST_F(NotificationAlertTest, APushedNotificationAlertsInTheCurrentLanguageAndItsClickOpensTheCentre) {
  LocaleSettings::instance().setLocale(AppLocale::en);
  // Has to stay alive until the click below, since it is the part that turns a click on an alert
  // into navigation.
  NotificationReceiver receiver(*container);
  openStream();
  control({{"push", 1}});
  ASSERT_TRUE(pumpUntil([&] { return platform->shown.size() == 1; }));
  EXPECT_EQ(platform->shown[0].title, "New message");
  EXPECT_EQ(platform->shown[0].body, "You have a new message");
  EXPECT_EQ(platform->shown[0].payload, QString(R"({"source":"notification"})"));
  platform->click();
  ASSERT_TRUE(pumpUntil([&] { return !pushed.empty(); }));
  EXPECT_EQ(pushed, std::vector<QString>{"/NotificationCenter"});

  // The language of the moment of the event, and an id of its own per alert.
  LocaleSettings::instance().setLocale(AppLocale::ru);
  // Two pushes on top of the earlier one make three alerts. Entries 1 and 2 are the new ones, and
  // their ids must differ so that the second does not replace the first on the platform.
  control({{"push", 2}});
  ASSERT_TRUE(pumpUntil([&] { return platform->shown.size() == 3; }));
  EXPECT_EQ(platform->shown[1].title, "Новое сообщение");
  EXPECT_EQ(platform->shown[1].body, "У вас есть новое сообщение");
  EXPECT_NE(platform->shown[1].id, platform->shown[2].id);
}

TEST_F(NotificationAlertTest, OtherEventsShowNothingAndAFailingAlertIsLogged) {
  openStream();
  backend.postControl(
      "/__control/network",
      {{"ssePush",
        {"data: {\"event\":\"TICKET\",\"ticketId\":3}", "data: {\"event\":\"MEMBERSHIP_CHANGED\"}"}}});
  // That nothing happens cannot be waited for, so the condition stays false and the events run for
  // the full 300 ms.
  pumpUntil([] { return false; }, 300);
  EXPECT_TRUE(platform->shown.empty());
  platform->acceptInitialize = false;  // no tray: the platform refuses to show
  control({{"push", 1}});
  ASSERT_TRUE(pumpUntil([&] { return logs->count("notification alert failed", LogLevel::error) == 1; }));
  EXPECT_TRUE(platform->shown.empty());
}

TEST(NotificationTextsTest, TheTablesHoldTheQuotedTexts) {
  auto& settings = LocaleSettings::instance();
  settings.setLocale(AppLocale::zhHans);
  // Each set of texts is read before the next change of language; the English one is fetched anew
  // after the switch.
  const auto& zh = settings.currentRoot().pages();
  EXPECT_EQ(zh.luckyWheel().checkInNotification().title(), "每日签到领好礼");
  EXPECT_EQ(zh.luckyWheel().checkInNotification().body(),
            "连续签到福利加倍！除了每日大礼包，还有抽奖好礼等你拿～");
  EXPECT_EQ(zh.notificationSse().newNotification(), "新消息");
  EXPECT_EQ(zh.notificationSse().newNotificationBody(), "您有一条新消息");
  settings.setLocale(AppLocale::en);
  const auto& en = settings.currentRoot().pages();
  EXPECT_EQ(en.luckyWheel().checkInNotification().title(), "Daily check-in rewards");
  EXPECT_EQ(en.luckyWheel().checkInNotification().body(),
            "Streak check-ins double your rewards! Grab daily bonus packs and Lucky Wheel prizes~");
  settings.setLocale(AppLocale::zhHans);
}

}  // namespace
}  // namespace zorva::test
