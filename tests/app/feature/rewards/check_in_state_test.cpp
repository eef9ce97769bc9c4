// Day status of the check-in calendar and the small rules of the check-in
// state.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "core/localization/translations_provider.h"
#include "feature/lucky_wheel/presentation/state/check_in_history_state.h"
#include "feature/lucky_wheel/presentation/state/check_in_state.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"

namespace zorva {
namespace {

// Local midnight in the zone that is in force when this is called. Under a LocalZone it must
// therefore be called inside the scope, not before it.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Sets the process's local zone for one scope.
class LocalZone {
 public:
  // Both members are read before TZ is overwritten. tzset() then makes the C library take up the
  // new value. The zone belongs to the whole process, so no other thread should be working with
  // local times meanwhile.
  explicit LocalZone(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~LocalZone() {
    if (had_) {
      qputenv("TZ", old_);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  QByteArray old_;
  // Needed because qgetenv gives an empty array both for an unset TZ and for one set to nothing,
  // and the destructor has to restore the right one of the two.
  bool had_;
};

// The markers must be found by calendar dates and not by elapsed time. In New York 9 March has 23
// hours, so 8 to 14 March is 143 hours; divided by 24 that is 5 whole days, which would put the
// seventh-day marker a day late.
TEST(CheckInDayStatus, StreakMarkersCountCalendarDaysInEveryZone) {
  for (const char* zone : {"UTC", "Asia/Shanghai", "America/New_York"}) {
    SCOPED_TRACE(zone);
    LocalZone local(zone);
    // The streak of 3 ending 2025-03-10 crosses New York's spring-forward night.
    const CheckInHistoryState s{{day(2025, 3, 10), day(2025, 3, 9), day(2025, 3, 8)}};
    const QDateTime now = day(2025, 3, 10).addSecs(9 * 3600);
    // Registration falls at 15:00, yet 15 January itself is expected as missed, not as before
    // registration: the dates are compared, not the instants.
    const QDateTime registered = day(2025, 1, 15).addSecs(15 * 3600);
    EXPECT_EQ(s.consecutiveStartDate(3), QDate(2025, 3, 8));
    struct Case {
      QDateTime d;
      CalendarDayStatus status;
    };
    // The streak starts on 8 March, two days before the last check-in. The seventh day is the
    // start plus 6, 14 March, and the thirtieth is the start plus 29, 6 April. Both are still to
    // come and show as rewards rather than as upcoming.
    const std::vector<Case> cases = {
        {day(2025, 3, 14), CalendarDayStatus::seventhDayReward},
        {day(2025, 4, 6), CalendarDayStatus::thirtiethDayReward},
        {day(2025, 3, 8), CalendarDayStatus::checked},
        {day(2025, 3, 7), CalendarDayStatus::missed},
        {day(2025, 3, 11), CalendarDayStatus::upcoming},
        {day(2025, 1, 14), CalendarDayStatus::beforeRegister},
        {day(2025, 1, 15), CalendarDayStatus::missed},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(s.getDayStatus(3, c.d, now, registered), c.status) << c.d.toString(Qt::ISODate).toStdString();
    }
  }
}

// Several rules can fit one day, and the first in order wins: the reward marker, then checked,
// then before registration, then missed or upcoming. Today without a check-in is upcoming, as it
// can still be done.
TEST(CheckInDayStatus, RulesInTheirOrder) {
  const QDateTime now = day(2025, 3, 10).addSecs(3600);
  const QDateTime registered = day(2025, 3, 5);
  // No days: no markers; before registration, missed, today and later upcoming.
  const CheckInHistoryState none;
  EXPECT_EQ(none.getDayStatus(0, day(2025, 3, 4), now, registered), CalendarDayStatus::beforeRegister);
  EXPECT_EQ(none.getDayStatus(0, day(2025, 3, 9), now, registered), CalendarDayStatus::missed);
  EXPECT_EQ(none.getDayStatus(0, day(2025, 3, 10), now, registered), CalendarDayStatus::upcoming);
  EXPECT_EQ(none.getDayStatus(0, day(2025, 3, 12), now, registered), CalendarDayStatus::upcoming);
  // A checked day before registration stays checked; a checked 7th day is the marker.
  const CheckInHistoryState s{{day(2025, 3, 10), day(2025, 3, 1)}};
  EXPECT_EQ(s.getDayStatus(1, day(2025, 3, 1), now, registered), CalendarDayStatus::checked);
  // A streak of 7 ending 10 March starts on 4 March, so its seventh day is the 10th, which is also
  // checked.
  const CheckInHistoryState seven{{day(2025, 3, 10), day(2025, 3, 9), day(2025, 3, 8), day(2025, 3, 7),
                                   day(2025, 3, 6), day(2025, 3, 5), day(2025, 3, 4)}};
  EXPECT_EQ(seven.getDayStatus(7, day(2025, 3, 10), now, registered), CalendarDayStatus::seventhDayReward);
  // A streak of 0 puts the start a day after the last check-in.
  EXPECT_EQ(s.consecutiveStartDate(0), QDate(2025, 3, 11));
}

// The days stand oldest first here, unlike the stored order, so looking at the first entry alone
// would miss today.
TEST(CheckInDayStatus, TodayCountsWhereverItStands) {
  const CheckInHistoryState s{{day(2025, 3, 9), day(2025, 3, 10)}};
  EXPECT_TRUE(s.hadCheckInToday(QDate(2025, 3, 10)));
  EXPECT_FALSE(s.hadCheckInToday(QDate(2025, 3, 11)));
  EXPECT_FALSE(CheckInHistoryState{}.hadCheckInToday(QDate(2025, 3, 10)));
}

TEST(CheckInStateRules, StreakRewardsAdsAndBeatPercent) {
  struct Streak {
    int days;
    int overlays;
  };
  // One reward is due from 7 days and a second from 30, so 29 still gives 1. Zero and negative
  // streaks give none.
  for (const Streak c :
       {Streak{6, 0}, Streak{7, 1}, Streak{29, 1}, Streak{30, 2}, Streak{0, 0}, Streak{-3, 0}}) {
    CheckInState s;
    s.currentConsecutiveDays = c.days;
    EXPECT_EQ(s.continuousRewardCount(), c.overlays) << c.days;
  }

  const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'741'600'000'000);
  struct Ads {
    const char* name;
    int remaining;
    std::optional<QDateTime> recovery;
    bool can;
  };
  // The recovery time itself already counts as recovered: at exactly t an ad can be watched, 60
  // seconds earlier it cannot.
  const std::vector<Ads> ads = {
      {"none left", 0, std::nullopt, false},          {"recovering later", 2, t.addSecs(60), false},
      {"no recovery time", 2, std::nullopt, true},    {"recovery at t", 2, t, true},
      {"recovery before t", 2, t.addSecs(-60), true},
  };
  for (const auto& c : ads) {
    CheckInState s;
    s.remainWatchAdsCount = c.remaining;
    s.nextWatchAdsRecoveryAt = c.recovery;
    EXPECT_EQ(s.canWatchAdsAt(t), c.can) << c.name;
    // Recovering means that ads remain but the time has not come. With none left both answers are
    // false, so one is not simply the opposite of the other.
    EXPECT_EQ(s.isWatchAdsRecoveringAt(t), c.remaining > 0 && !c.can) << c.name;
  }

  const auto en = buildTranslations(AppLocale::en);
  struct Beat {
    const char* given;
    const char* shown;
  };
  // The text adds its own percent sign, so one trailing sign is taken off the given value first.
  // "85" and "85%" come out alike, and "85%%" keeps one of its two and shows both signs.
  for (const Beat c :
       {Beat{"85", "Better than 85% of users worldwide"}, Beat{"85%", "Better than 85% of users worldwide"},
        Beat{"85%%", "Better than 85%% of users worldwide"}, Beat{"", "Better than % of users worldwide"}}) {
    CheckInState s;
    s.beatPercent = c.given;
    EXPECT_EQ(s.beatPercentDisplay(*en), c.shown) << c.given;
  }
}

}  // namespace
}  // namespace zorva
