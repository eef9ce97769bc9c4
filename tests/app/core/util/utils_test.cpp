/*
 * Checks call limiting, text masking, money formatting and coordinate parsing. The throttler and
 * debouncer run on a fake clock that moves only by advance(), so their limits are tested to the
 * millisecond without waiting. The other functions are compared with fixed results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/util/lat_lng_utils.h"
#include "core/util/throttler.h"
#include "core/util/utils.h"
#include "platform/time/fake_clock.h"

namespace zorva {
namespace {

TEST(ThrottlerTest, LeadingEdgeAndDropsInsideTheWindow) {
  FakeClock clock;
  Throttler t(Milliseconds(500), clock);
  QStringList ran;
  t.call([&] { ran << "0"; });
  clock.advance(Milliseconds(300));
  t.call([&] { ran << "300"; });
  clock.advance(Milliseconds(201));
  t.call([&] { ran << "501"; });
  // The clock now stands at 1001, exactly 500 after the run at 501, and the call is still dropped:
  // more than the full window must pass. The dropped call at 300 did not move the window, or 501
  // would have been too early.
  clock.advance(Milliseconds(500));
  t.call([&] { ran << "exactly 500 later"; });
  EXPECT_EQ(ran, (QStringList{"0", "501"}));
  Throttler failing(Milliseconds(500), clock);
  EXPECT_THROW(failing.call([] { throw std::runtime_error("x"); }), std::runtime_error);
  failing.call([&] { ran << "after error"; });  // the failed run did not count
  EXPECT_EQ(ran.last(), "after error");
}

TEST(DebouncerTest, OnlyTheLastActionRuns) {
  FakeClock clock;
  Debouncer d(Milliseconds(100), clock);
  QStringList ran;
  d.call([&] { ran << "0"; });
  clock.advance(Milliseconds(50));
  d.call([&] { ran << "50"; });
  clock.advance(Milliseconds(70));
  d.call([&] { ran << "120"; });
  // Each call restarts the wait, so the last one, made at 120, is due at 220. The clock is now at
  // 219.
  clock.advance(Milliseconds(99));
  EXPECT_TRUE(ran.isEmpty());
  clock.advance(Milliseconds(1));
  EXPECT_EQ(ran, QStringList{"120"});
  d.call([&] { ran << "disposed"; });
  clock.advance(Milliseconds(30));
  // The action has waited 30 of its 100 ms; dispose() has to cancel it, and the 200 ms that follow
  // go well past its due time.
  d.dispose();
  clock.advance(Milliseconds(200));
  EXPECT_EQ(ran, QStringList{"120"});
}

TEST(UtilsTest, ObscureText) {
  struct Case {
    QString text;
    ObscureType type;
    QString expected;
  };
  // An e-mail keeps the first and last character of its name around three stars, whatever the
  // length, so "a" gives a***a. With no "@" or no name before it, each character becomes a star. A
  // phone number ends in its last four digits, and a shorter one stays whole.
  const Case cases[] = {
      {"abc", ObscureType::full, "***"},
      {"abc", ObscureType::none, "abc"},
      {"someone@example.com", ObscureType::email, "s***e@example.com"},
      {"ab@x.io", ObscureType::email, "a***b@x.io"},
      {"a@x.io", ObscureType::email, "a***a@x.io"},
      {"", ObscureType::email, ""},
      {"no-at-sign", ObscureType::email, "**********"},
      {"@x.io", ObscureType::email, "*****"},
      {"+86 13812345678", ObscureType::phone, "+86 **********5678"},
      {"12345", ObscureType::phone, "2345"},
      {"12", ObscureType::phone, "12"},
      {"", ObscureType::phone, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(obscureText(c.text, c.type), c.expected) << c.text.toStdString();
}

TEST(UtilsTest, DollarsAndCoordinates) {
  EXPECT_EQ(toDollarString(123456), "1234.56");
  // Amounts are in cents, and the fraction is padded to two digits.
  EXPECT_EQ(toDollarString(5), "0.05");
  EXPECT_EQ(toDollarString(100), "1.00");
  EXPECT_EQ(toDollarString(0), "0.00");
  EXPECT_EQ(toDollarDisplay(1999), "$19.99");
  // NaN compares false with both limits, so a check that only looks for values outside them would
  // accept it.
  EXPECT_FALSE(isValidLatitude(std::nan("")));
  EXPECT_FALSE(isValidLatitude(90.0001));
  EXPECT_FALSE(isValidLatitude(-INFINITY));
  EXPECT_TRUE(isValidLatitude(-90));
  EXPECT_TRUE(isValidLatitude(90));
  EXPECT_EQ(tryParseLatLngPreference("-5.0,-80.0"), (LatLng{-5, -80}));
  EXPECT_EQ(tryParseLatLngPreference(" 1.5 , 2 "), (LatLng{1.5, 2}));
  EXPECT_EQ(tryParseLatLngPreference("1,2,3"), std::nullopt);
  EXPECT_EQ(tryParseLatLngPreference("x,2"), std::nullopt);
  // The text parses, but 95 is beyond the latitude limit of 90.
  EXPECT_EQ(tryParseLatLngPreference("95,10"), std::nullopt);
}

}  // namespace
}  // namespace zorva
