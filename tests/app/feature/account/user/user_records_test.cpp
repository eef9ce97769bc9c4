/*
 * Checks how summary JSON becomes user records and how UserModel derives its rules from them. The
 * JSON cases start from a fixture, apply a small edit and pass it through
 * UserLoginResponseDto::fromJson and, where the model is under test, on through
 * UserModel::fromDto. Bad input must surface as std::invalid_argument. Later tests skip JSON and
 * set fields on a default UserModel to pin device quotas, subscription rules and the membership
 * text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/account_fixtures.h"
#include "core/database/app_database.h"
#include "core/localization/translations_provider.h"
#include "feature/user/data/user_model.h"
#include "gen/translations.h"
#include "platform/time/fake_clock.h"

namespace zorva {
namespace {

using nlohmann::json;
using test::summaryJson;
using test::userJson;

// One row of the reader table: edit changes a valid summary in place and ok says whether the
// reader must accept the result. A check is optional and runs for accepted rows only.
struct ReaderCase {
  const char* name;
  std::function<void(json&)> edit;
  bool ok;
  std::function<void(const UserLoginResponseDto&)> check = nullptr;
};

TEST(UserTransferRecordsTest, StrictReaderTable) {
  // The rows pin where the reader bends and where it does not. A user id of 42.9 is cut to 42, but
  // notificationUnreadCount must be a JSON integer, so even 3.0 is refused. A null subscription or
  // banReason reads as absent, while an empty banReason string is an error. Enum text must match
  // exactly, and one bad device rejects the whole summary instead of being dropped.
  const std::vector<ReaderCase> cases = {
      {"complete", [](json&) {}, true},
      {"subscription null", [](json& j) { j["subscription"] = nullptr; }, true,
       [](const auto& r) { EXPECT_FALSE(r.subscription); }},
      {"subscription present", [](json& j) { j["subscription"] = test::subscriptionJson(); }, true,
       [](const auto& r) { EXPECT_EQ(r.subscription->membershipTypeName, MembershipTypeName::proM1); }},
      {"id truncated", [](json& j) { j["user"]["id"] = 42.9; }, true,
       [](const auto& r) { EXPECT_EQ(r.user.id, 42); }},
      {"unread 3.0 refused", [](json& j) { j["notificationUnreadCount"] = 3.0; }, false},
      {"unread missing", [](json& j) { j.erase("notificationUnreadCount"); }, false},
      {"status lower case", [](json& j) { j["user"]["status"] = "active"; }, false},
      {"status ACTIVE_PAID", [](json& j) { j["user"]["status"] = "ACTIVE_PAID"; }, true,
       [](const auto& r) { EXPECT_EQ(r.user.status, Status::activePaid); }},
      {"banReason null", [](json& j) { j["user"]["banReason"] = nullptr; }, true,
       [](const auto& r) { EXPECT_FALSE(r.user.banReason); }},
      {"banReason VIOLATION", [](json& j) { j["user"]["banReason"] = "VIOLATION"; }, true,
       [](const auto& r) { EXPECT_EQ(r.user.banReason, BanReason::violation); }},
      {"banReason empty", [](json& j) { j["user"]["banReason"] = ""; }, false},
      {"premiumExpiresAt UTC", [](json& j) { j["user"]["premiumExpiresAt"] = "2024-05-01T08:30:00Z"; }, true,
       [](const auto& r) { EXPECT_EQ(r.user.premiumExpiresAt->timeSpec(), Qt::UTC); }},
      {"premiumExpiresAt local", [](json& j) { j["user"]["premiumExpiresAt"] = "2024-05-01T08:30:00"; }, true,
       [](const auto& r) {
         // Without a trailing Z the text is taken as local time, so the hour stays 8 as written
         // instead of being shifted from UTC.
         EXPECT_EQ(r.user.premiumExpiresAt->timeSpec(), Qt::LocalTime);
         EXPECT_EQ(r.user.premiumExpiresAt->time().hour(), 8);
       }},
      {"bad date", [](json& j) { j["user"]["createdAt"] = "yesterday"; }, false},
      {"empty devices", [](json& j) { j["devices"] = json::array(); }, true,
       [](const auto& r) { EXPECT_TRUE(r.devices.empty()); }},
      {"devices missing", [](json& j) { j.erase("devices"); }, false},
      {"username wrong type", [](json& j) { j["user"]["username"] = 5; }, false},
      {"language unknown", [](json& j) { j["user"]["language"] = "DE"; }, false},
      {"user missing", [](json& j) { j.erase("user"); }, false},
      {"bad device fails all", [](json& j) { j["devices"][0]["deviceType"] = "TV"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row edits its own copy, so one case cannot leak into the next.
    json j = summaryJson();
    c.edit(j);
    if (!c.ok) {
      // The exception type is part of the contract. The exceptions of nlohmann::json do not derive
      // from std::invalid_argument, so a missing key that surfaced as one of them would fail here.
      EXPECT_THROW(UserLoginResponseDto::fromJson(j), std::invalid_argument);
      continue;
    }
    const auto r = UserLoginResponseDto::fromJson(j);
    if (c.check) c.check(r);
  }
}

TEST(UserTransferRecordsTest, WritersLeaveAbsentKeysOut) {
  const auto dto = UserDto::fromJson(userJson());
  const auto out = dto.toJson();
  EXPECT_FALSE(out.contains("avatarPath"));
  EXPECT_FALSE(out.contains("banReason"));
  EXPECT_EQ(out["status"], "ACTIVE_FREE");
  // The fixture's time has no fraction; the writer adds milliseconds, so 00:00:00Z comes back as
  // 00:00:00.000Z.
  EXPECT_EQ(out["createdAt"], "2024-01-01T00:00:00.000Z");
  // Going through dump and parse makes the round trip cover the text form, not just the value in
  // memory.
  EXPECT_EQ(UserDto::fromJson(json::parse(out.dump())), dto);
  EXPECT_EQ(toJson(RefreshTokenResponse{"a", "r"}).dump(), R"({"accessToken":"a","refreshToken":"r"})");
  auto sub = test::subscriptionJson();
  // Comparing records instead of text lets the written form differ from the fixture as long as it
  // reads back equal.
  EXPECT_EQ(SubscriptionDto::fromJson(json::parse(SubscriptionDto::fromJson(sub).toJson().dump())),
            SubscriptionDto::fromJson(sub));
}

// Takes the fixture summary through the edit, the strict reader and fromDto. Exceptions pass
// through to the caller, which the device status cases below rely on.
UserModel modelOf(const std::function<void(json&)>& edit) {
  json j = summaryJson();
  edit(j);
  return UserModel::fromDto(UserLoginResponseDto::fromJson(j));
}

TEST(UserModelTest, FromDtoSubscriptionAndDeviceStatus) {
  auto none = modelOf([](json&) {});
  EXPECT_FALSE(none.isSubscriptionActive);
  EXPECT_FALSE(none.activeSubscriptionType);
  auto inactive = modelOf([](json& j) { j["subscription"] = test::subscriptionJson(false); });
  EXPECT_FALSE(inactive.isSubscriptionActive);
  // The type is kept for an inactive subscription too, so a set activeSubscriptionType does not
  // prove an active one; isSubscriptionActive has to be asked as well.
  EXPECT_EQ(inactive.activeSubscriptionType, MembershipTypeName::proM1);
  EXPECT_EQ(none.notificationUnreadCount, 3);

  // Two spellings map to each status, camel case and upper case with underscores. Matching is
  // exact, so "Normal", "quota_exceeded" and the empty text are refused and do not fall back to a
  // default.
  const std::vector<std::pair<const char*, std::optional<DeviceStatus>>> statuses = {
      {"normal", DeviceStatus::normal},
      {"NORMAL", DeviceStatus::normal},
      {"quotaExceeded", DeviceStatus::quotaExceeded},
      {"QUOTA_EXCEEDED", DeviceStatus::quotaExceeded},
      {"Normal", std::nullopt},
      {"quota_exceeded", std::nullopt},
      {"", std::nullopt}};
  for (const auto& [text, expected] : statuses) {
    SCOPED_TRACE(text);
    auto edit = [t = text](json& j) { j["currentDeviceStatus"] = t; };
    if (expected) {
      EXPECT_EQ(modelOf(edit).currentDeviceStatus, *expected);
    } else {
      EXPECT_THROW(modelOf(edit), std::invalid_argument);
    }
  }
}

// Sends a model with many optional fields filled through toCompanion, insert, select and fromUser,
// so a field lost on the way in or out shows up in the final comparison.
TEST(UserModelTest, CompanionRoundTripKeepsEveryField) {
  db::AppDatabase database(":memory:");
  auto m = modelOf([](json& j) {
    j["subscription"] = test::subscriptionJson();
    j["currentDeviceStatus"] = "QUOTA_EXCEEDED";
    j["user"]["avatarPath"] = "https://a/b.png";
    j["user"]["banReason"] = "ACCOUNT_DELETED";
    j["user"]["currMembershipLineType"] = "PRO";
    j["user"]["proExpiresAt"] = "2024-05-01T08:30:00.250Z";
    j["user"]["language"] = "ZH_HANT";
    j["user"]["paymentCapability"] = "CUSTOMER_PORTAL_ONLY";
    j["user"]["dubLink"] = "https://d";
  });
  // A whole second, so updatedAt comes back from the table unchanged.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  database.insert(db::usersTable(), m.toCompanion(now));
  const auto rows = database.select(db::usersTable());
  ASSERT_EQ(rows.size(), 1u);
  // The row holds camel-case enum names, not the text the JSON carried: ZH_HANT becomes zhHant and
  // PRO_M1 becomes proM1.
  EXPECT_EQ(rows[0].language, "zhHant");
  EXPECT_EQ(rows[0].currMembershipLineType, "pro");
  EXPECT_EQ(rows[0].activeSubscriptionType, "proM1");
  EXPECT_EQ(rows[0].updatedAt, now);
  const auto back = UserModel::fromUser(rows[0]);
  UserModel expected = m;
  // The table keeps local times at whole seconds.
  expected.createdAt = QDateTime::fromSecsSinceEpoch(m.createdAt.toSecsSinceEpoch());
  // The 250 ms sent above are cut: 08:30:00.250Z is expected back as 08:30:00 UTC, expressed in
  // local time.
  expected.proExpiresAt = QDateTime::fromSecsSinceEpoch(m.proExpiresAt->toSecsSinceEpoch());
  EXPECT_EQ(back, expected);

  // An unknown enum name in a stored row throws; it is not replaced by a default language.
  auto bad = rows[0];
  bad.language = "klingon";
  EXPECT_THROW(UserModel::fromUser(bad), std::invalid_argument);
}

TEST(UserModelTest, QuotasPerMembershipLevel) {
  struct Case {
    MembershipStatus premium, pro, standard;
    int desktop, mobile, total;
  };
  using S = MembershipStatus;
  // With all three levels active, premium's numbers apply alone: 4, 4 and 8, not a sum across
  // levels. The total cannot be worked out from the other two columns, since pro gives 2 and 2
  // with a total of 0. A pending status counts as no membership.
  const std::vector<Case> cases = {
      {S::active, S::none, S::none, 4, 4, 8},  {S::active, S::active, S::active, 4, 4, 8},
      {S::none, S::active, S::none, 2, 2, 0},  {S::none, S::none, S::active, 0, 2, 0},
      {S::pending, S::none, S::none, 0, 0, 0}, {S::none, S::none, S::none, 0, 0, 0},
  };
  for (const auto& c : cases) {
    UserModel m;
    m.premiumStatus = c.premium;
    m.proStatus = c.pro;
    m.standardStatus = c.standard;
    // The rows have no names, so the printed model tells which one failed.
    SCOPED_TRACE(m.toString().toStdString());
    EXPECT_EQ(m.maxDesktopDeviceCount(), c.desktop);
    EXPECT_EQ(m.maxMobileDeviceCount(), c.mobile);
    EXPECT_EQ(m.maxTotalDeviceCount(), c.total);
  }
}

TEST(UserModelTest, DerivedRules) {
  UserModel m;
  EXPECT_FALSE(m.currMembershipExpiresAt());
  m.premiumExpiresAt = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
  m.proExpiresAt = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
  // Premium ends at second 1000 and pro at second 2000, and the answer is pro's later date; a rule
  // that took premium first would give 1000.
  EXPECT_EQ(m.currMembershipExpiresAt(), m.proExpiresAt);

  UserModel q;
  // An exceeded quota has two outcomes that exclude each other here. Without a membership line
  // interactions are blocked; with the standard line the quota page is shown instead. A normal
  // status gives neither.
  q.currentDeviceStatus = DeviceStatus::quotaExceeded;
  EXPECT_TRUE(q.shouldBlockInteractions());
  EXPECT_FALSE(q.shouldShowQuotaExceededPage());
  q.currMembershipLineType = LineType::standard;
  EXPECT_FALSE(q.shouldBlockInteractions());
  EXPECT_TRUE(q.shouldShowQuotaExceededPage());
  q.currentDeviceStatus = DeviceStatus::normal;
  EXPECT_FALSE(q.shouldBlockInteractions() || q.shouldShowQuotaExceededPage());

  // An active premium status alone is not a premium subscription; isSubscriptionActive must be
  // true as well. This keeps membership held without a subscription apart from a subscribed one.
  UserModel granted;
  granted.premiumStatus = MembershipStatus::active;
  EXPECT_FALSE(granted.isPremiumSubscription());
  granted.isSubscriptionActive = true;
  EXPECT_TRUE(granted.isPremiumSubscription());
  EXPECT_FALSE(granted.isProSubscription());

  // Unset optional values are left out of the JSON instead of being written as null, so a reader
  // has to expect missing keys.
  const auto out = UserModel().toJson();
  for (const char* key : {"avatar_path", "ban_reason", "curr_membership_line_type", "pro_expires_at",
                          "active_subscription_type", "dub_link"})
    EXPECT_FALSE(out.contains(key)) << key;
  EXPECT_EQ(out["current_device_status"], "NORMAL");
}

TEST(UserModelTest, MembershipStatusText) {
  auto en = buildTranslations(AppLocale::en);
  UserModel none;
  auto [line, hint] = none.getMembershipStatusText(*en);
  EXPECT_EQ(line, "No active membership");
  EXPECT_EQ(hint, "Get Pro membership to unlock more exclusive benefits.");

  UserModel premium;
  premium.currMembershipLineType = LineType::premium;
  premium.premiumStatus = MembershipStatus::active;
  premium.proStatus = MembershipStatus::active;
  // The only expiry date set, so the year in the status line must come from here. The checks below
  // cover just the prefix and the year and leave the rest of the date format open.
  premium.proExpiresAt = QDateTime(QDate(2025, 3, 9), QTime(12, 0));
  auto [pline, phint] = premium.getMembershipStatusText(*en);
  EXPECT_TRUE(pline.startsWith("Expires on ")) << pline.toStdString();
  EXPECT_TRUE(pline.contains("2025")) << pline.toStdString();
  EXPECT_EQ(phint, "Get Premium membership to unlock more exclusive benefits.");

  UserModel onlyPremium;
  onlyPremium.premiumStatus = MembershipStatus::active;
  // The hint is optional: with premium as the one active status there is none, so a caller must
  // test it before use.
  EXPECT_FALSE(onlyPremium.getMembershipStatusText(*en).second);
}

}  // namespace
}  // namespace zorva
