/*
 * Checks the JSON form of a notification payload in both directions. Writing has to give exact
 * text, with a fixed key order and unset fields left out, and reading that text has to give an
 * equal payload back. The reader never reports an error for the inputs tried here: what it can't
 * use becomes the default payload.
 */
#include "core/notification/notification_payload.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Sets the source alone, so the other fields stay unset and each case adds only what it is about.
NotificationPayload payloadOf(NotificationSource source) {
  NotificationPayload p;
  p.source = source;
  return p;
}

TEST(NotificationPayloadTest, WritesSourceFirstAndOnlyTheKeysThatAreSet) {
  NotificationPayload ticket = payloadOf(NotificationSource::ticket);
  ticket.ticketId = "42";
  NotificationPayload update = payloadOf(NotificationSource::appUpdate);
  update.filePath = "C:/Temp/ZorvaVPN-2.4.exe";
  update.updateVersionCode = 240;
  // The fields are assigned in the reverse of the expected order, which shows that the writer
  // fixes the order of the keys and not the assignments.
  NotificationPayload all = payloadOf(NotificationSource::notification);
  all.updateVersionCode = 7;
  all.filePath = "f";
  all.ticketId = "t";
  all.destinationRoute = "/NotificationCenter";
  const std::vector<std::pair<NotificationPayload, QString>> cases{
      {NotificationPayload{}, R"({"source":"default"})"},
      {payloadOf(NotificationSource::checkIn), R"({"source":"check_in"})"},
      {ticket, R"({"source":"ticket","ticketId":"42"})"},
      {update, R"({"source":"app_update","filePath":"C:/Temp/ZorvaVPN-2.4.exe","updateVersionCode":240})"},
      {all,
       R"({"source":"notification","destinationRoute":"/NotificationCenter","ticketId":"t","filePath":"f","updateVersionCode":7})"},
  };
  for (const auto& [payload, text] : cases) {
    EXPECT_EQ(payload.toJsonString(), text);
    // Reads the expected text back, so a field that is written but not read, or the other way
    // round, fails here.
    EXPECT_EQ(NotificationPayload::fromJsonString(text), payload) << text.toStdString();
  }
  EXPECT_EQ(
      all.toString(),
      "NotificationPayload(source: NotificationSource.notification, destinationRoute: /NotificationCenter, "
      "ticketId: t, filePath: f, updateVersionCode: 7)");
}

TEST(NotificationPayloadTest, ReaderFallsBackToTheDefaultPayloadForAnythingUnreadable) {
  NotificationPayload update17 = payloadOf(NotificationSource::appUpdate);
  update17.updateVersionCode = 17;
  NotificationPayload update240 = payloadOf(NotificationSource::appUpdate);
  update240.updateVersionCode = 240;
  NotificationPayload minus = payloadOf(NotificationSource::appUpdate);
  minus.updateVersionCode = -3;
  NotificationPayload route;
  route.destinationRoute = "/LuckyWheel";
  const NotificationPayload fallback;
  // One value of the wrong type drops the whole payload, even when the source is readable: a
  // numeric ticketId gives the default source, not a ticket without an id. Null counts as not set,
  // and unknown keys are ignored. Fractions are cut towards zero, so 17.9 becomes 17 and -3.7
  // becomes -3, while 1e300 fits no integer and is refused. The source must have its written form,
  // check_in and not checkIn.
  const std::vector<std::pair<QString, NotificationPayload>> cases{
      {"{}", fallback},
      {"[]", fallback},
      {"hello", fallback},
      {"", fallback},
      {R"({"source":"checkIn"})", fallback},
      {R"({"source":"ticket","ticketId":42})", fallback},
      {R"({"source":7})", fallback},
      {R"({"source":"app_update","updateVersionCode":"240"})", fallback},
      {R"({"source":"app_update","updateVersionCode":1e300})", fallback},
      {R"({"source":"app_update","destinationRoute":["/x"]})", fallback},
      {R"({"source":null,"destinationRoute":"/LuckyWheel"})", route},
      {R"({"destinationRoute":"/LuckyWheel","other":{"x":1}})", route},
      {R"({"updateVersionCode":17.9,"source":"app_update"})", update17},
      {R"({"source":"app_update","updateVersionCode":240.0})", update240},
      {R"({"source":"app_update","updateVersionCode":-3.7})", minus},
      {R"({"source":"app_update","updateVersionCode":null})", payloadOf(NotificationSource::appUpdate)},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(NotificationPayload::fromJsonString(text), expected) << text.toStdString();
}

}  // namespace
}  // namespace zorva
