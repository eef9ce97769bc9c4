/*
 * Pins down how small transfer records are read from JSON, written back, compared, hashed and
 * printed. A local Item and the page() and keysOf() helpers supply sample input. Where refusal or
 * difference matters, a test starts from a valid record and changes one thing at a time, so a
 * failure points to one field. The tests share no mutable state. Expected texts, key orders and
 * enum names are spelled out as literals, so changing a record's fields or defaults usually means
 * changing them here too.
 */
#include <gtest/gtest.h>

#include "core/data/dtos/page_dto.h"
#include "core/data/dtos/pagination_request.h"
#include "core/data/json_request.h"
#include "core/logger/remote/client_log_request.h"
#include "core/model/singbox_stats.h"
#include "core/network/pow_challenge.h"
#include "core/network/refresh_token_request.h"
#include "feature/device/data/device_requests.h"
#include "feature/device/data/list_devices_dto.h"
#include "feature/sign_up/data/sign_up_records.h"
#include "feature/transfer_code/data/transfer_code_records.h"
#include "feature/user/data/user_requests.h"

namespace zorva {
namespace {

// Smallest element the page tests need: equality, hashing and printing all rest on the one id.
// fromJson reports a bad id through nlohmann's own exceptions, which are not
// std::invalid_argument.
struct Item {
  QString id;
  bool operator==(const Item&) const = default;
  QString toString() const { return "Item(id: " + id + ")"; }
  friend size_t qHash(const Item& i, size_t seed = 0) { return qHash(i.id, seed); }
  static Item fromJson(const nlohmann::json& j) {
    return {QString::fromStdString(j.at("id").get<std::string>())};
  }
};

// Builds a valid page body around the given content. The page number is the float 2.0, so reading
// the untouched body also shows that a whole-number float is accepted as an int. empty, first,
// last, number and numberOfElements are left out, so the reader must treat them as optional.
// totalElements stays 30 whatever content holds.
nlohmann::json page(nlohmann::json content) {
  return {{"content", content}, {"hasNext", true},     {"hasPrevious", false}, {"page", 2.0},
          {"size", 25},         {"totalElements", 30}, {"totalPages", 2},      {"unreadCount", nullptr}};
}

TEST(PageDtoTest, ReadsAndRejects) {
  const auto reader = PageDto<Item>::objectReader(Item::fromJson);
  auto p = PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "a"}}, {{"id", "b"}}})), reader);
  EXPECT_EQ(p.content().size(), 2u);
  EXPECT_EQ(p.page, 2);
  EXPECT_TRUE(p.hasNext);
  EXPECT_EQ(p.unreadCount, std::nullopt);
  auto withCount = page(nlohmann::json::array());
  withCount["unreadCount"] = 3;
  EXPECT_EQ(PageDto<Item>::fromJson(withCount, reader).unreadCount, 3);
  EXPECT_TRUE(PageDto<Item>::fromJson(page(nlohmann::json::array()), reader).content().empty());

  auto reordered =
      PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "b"}}, {{"id", "a"}}})), reader);
  EXPECT_FALSE(p == reordered);
  EXPECT_TRUE(p ==
              PageDto<Item>::fromJson(page(nlohmann::json::array({{{"id", "a"}}, {{"id", "b"}}})), reader));

  auto bad = page(nlohmann::json::array());
  // The string "2" is refused although the number 2.0 was accepted: numeric text is not converted.
  bad["page"] = "2";
  EXPECT_THROW(PageDto<Item>::fromJson(bad, reader), std::invalid_argument);
  auto missing = page(nlohmann::json::array());
  missing.erase("hasNext");
  EXPECT_THROW(PageDto<Item>::fromJson(missing, reader), std::invalid_argument);
  // The element 1 is not an object, and one bad element fails the whole page.
  EXPECT_THROW(PageDto<Item>::fromJson(page(nlohmann::json::array({1})), reader), std::invalid_argument);
  // Counts beyond the int range are refused, required or optional; the
  // range's own ends and fractions inside it read.
  for (const auto& [key, value, reads] : std::vector<std::tuple<const char*, nlohmann::json, bool>>{
           {"totalElements", 2147483648LL, false},
           {"totalElements", -2147483649LL, false},
           {"totalPages", 1e300, false},
           {"unreadCount", 9223372036854775807LL, false},
           {"number", 18446744073709551615ULL, false},
           {"totalElements", 2147483647, true},
           {"totalElements", -2147483648LL, true},
           {"totalPages", 2147483647.9, true}}) {
    // A fresh valid page per case leaves the replaced value as the only possible cause of a
    // refusal. 2147483647.9 has the whole part 2147483647 and reads; 2147483648 is one step too
    // far and throws. The key number is absent from page(), so its case adds an optional count.
    auto j = page(nlohmann::json::array());
    j[key] = value;
    if (reads) {
      EXPECT_NO_THROW(PageDto<Item>::fromJson(j, reader)) << key << " " << value.dump();
    } else {
      EXPECT_THROW(PageDto<Item>::fromJson(j, reader), std::invalid_argument) << key << " " << value.dump();
    }
  }
  EXPECT_TRUE(
      p.toString("Item").startsWith("PageDto<Item>(content: [Item(id: a), Item(id: b)], hasNext: true"));
}

// Equal records hash alike; a change of any one field (or of the items'
// order) gives another hash, so the records can key a hashed set.
TEST(TransferRecordsTest, HashesFollowEveryField) {
  const auto reader = PageDto<Item>::objectReader(Item::fromJson);
  const auto ab = nlohmann::json::array({{{"id", "a"}}, {{"id", "b"}}});
  const auto base = PageDto<Item>::fromJson(page(ab), reader);
  // The two pages are parsed separately, so the hash has to come from their contents and not from
  // shared storage.
  EXPECT_EQ(qHash(base), qHash(PageDto<Item>::fromJson(page(ab), reader)));
  const auto ba = nlohmann::json::array({{{"id", "b"}}, {{"id", "a"}}});
  std::vector<std::pair<const char*, PageDto<Item>>> pages{
      {"items' order", PageDto<Item>::fromJson(page(ba), reader)}};
  // Each value differs from what page() gives; size, for example, goes from 25 to 26. The keys
  // from empty onward are absent there, so those cases compare a given value with a missing one.
  // Likewise unreadCount 0 must hash differently from null.
  const std::pair<const char*, nlohmann::json> changes[] = {
      {"hasNext", false},    {"hasPrevious", true}, {"page", 3},        {"size", 26},
      {"totalElements", 31}, {"totalPages", 3},     {"unreadCount", 0}, {"empty", false},
      {"first", false},      {"last", false},       {"number", 0},      {"numberOfElements", 0}};
  for (const auto& [key, value] : changes) {
    auto j = page(ab);
    j[key] = value;
    pages.push_back({key, PageDto<Item>::fromJson(j, reader)});
  }
  for (const auto& [what, other] : pages) {
    // Inequality comes first: if the reader ignored a key, the page would equal base and the hash
    // check would say nothing about that field.
    ASSERT_FALSE(other == base) << what;
    EXPECT_NE(qHash(other), qHash(base)) << what;
  }

  EXPECT_EQ(qHash(PaginationRequest::nextPage(2)), qHash(PaginationRequest{2, 25}));
  for (const PaginationRequest& r : {PaginationRequest{3, 25}, PaginationRequest{2, 50}})
    EXPECT_NE(qHash(r), qHash(PaginationRequest::nextPage(2))) << r.toString().toStdString();

  const SingboxStats stats{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(qHash(stats), qHash(SingboxStats{1, 2, 3, 4, 5, 6}));
  // Pointers to members let one loop visit the six counters. Adding 10 takes a value out of the
  // range 1 to 6 (1 becomes 11), so no changed record is a mere reordering of the original
  // numbers. A new counter has to be listed here by hand to be covered.
  for (qint64 SingboxStats::*field :
       {&SingboxStats::connectionsIn, &SingboxStats::connectionsOut, &SingboxStats::uplink,
        &SingboxStats::downlink, &SingboxStats::uplinkTotal, &SingboxStats::downlinkTotal}) {
    SingboxStats other = stats;
    other.*field += 10;
    EXPECT_NE(qHash(other), qHash(stats)) << other.toString().toStdString();
  }
}

TEST(TransferRecordsTest, JsonForms) {
  EXPECT_EQ(PaginationRequest::firstPage().toJson().dump(), R"({"page":1,"size":50})");
  EXPECT_EQ(
      SingboxStats{}.toJson().dump(),
      R"({"connectionsIn":0,"connectionsOut":0,"uplink":0,"downlink":0,"uplinkTotal":0,"downlinkTotal":0})");
}

// Lists the keys in the order the object iterates them. The parameter must stay an order-keeping
// type, because a plain nlohmann::json sorts its keys by name and would hide the written order.
std::vector<std::string> keysOf(const json::OrderedJson& o) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : o.items()) keys.push_back(k);
  return keys;
}

// Every body the client sends keeps the key order its record lists, with all
// optional keys present; the backend reads them in that order.
TEST(TransferRecordsTest, WritersKeepTheListedKeyOrder) {
  ConfirmAccountDeletionRequest deletion;
  deletion.appVersionCode = 17;
  deletion.deletionReason = AccountDeletionReason::other;
  deletion.deletionReasonText = "why";
  deletion.distributionChannel = "web";
  GenerateTransferCodeRequestDto transfer;
  transfer.appVersionCode = 17;
  transfer.distributionChannel = "web";
  ClientLogRequest log;
  log.osInfo = "windows 10";
  log.traceId = "t";
  log.userId = 7;

  // record is only the label printed on failure; keys is the exact sequence expected in written.
  struct Case {
    const char* record;
    json::OrderedJson written;
    std::vector<std::string> keys;
  };
  // The orders differ between records, so one list cannot be reused: deviceIdentifier is last in
  // RefreshTokenRequest but third in EmailVerificationRequest. A key added to a record goes in at
  // the position where it is written, not at the end by default.
  const std::vector<Case> cases{
      {"RefreshTokenRequest",
       RefreshTokenRequest{}.toJson(),
       {"appVersionCode", "appVersionName", "deviceModel", "osType", "osVersion", "refreshToken", "tzid",
        "deviceIdentifier"}},
      {"LogoutRequest",
       LogoutRequest{}.toJson(),
       {"appVersionCode", "appVersionName", "deviceModel", "osType", "osVersion", "tzid",
        "deviceIdentifier"}},
      {"EmailVerificationRequest",
       EmailVerificationRequest{}.toJson(),
       {"appVersionCode", "appVersionName", "deviceIdentifier", "deviceModel", "deviceType", "email",
        "osType", "osVersion", "tzid", "verificationCode"}},
      {"LoginSendEmailRequest", LoginSendEmailRequest{}.toJson(), {"email"}},
      {"SignupByEmailRequest", SignupByEmailRequest{}.toJson(), {"email", "language"}},
      {"CacheWarmupRequest",
       toJson(CacheWarmupRequest{}),
       {"appVersionCode", "appVersionName", "deviceIdentifier", "deviceModel", "osVersion", "refreshToken",
        "tzid"}},
      {"ConfirmAccountDeletionRequest",
       deletion.toJson(),
       {"appVersionCode", "appVersionName", "deletionReason", "deletionReasonText", "deviceIdentifier",
        "deviceModel", "distributionChannel", "osType", "osVersion", "tzid", "verificationCode"}},
      {"UpdateUsernameRequest", UpdateUsernameRequest{}.toJson(), {"username"}},
      {"UpdateLanguageRequest", UpdateLanguageRequest{}.toJson(), {"language"}},
      {"UpdateAvatarRequest", UpdateAvatarRequest{}.toJson(), {"imageAssetId"}},
      {"UnbindDeviceRequest",
       UnbindDeviceRequest{}.toJson(),
       {"deviceModel", "osVersion", "appVersionCode", "appVersionName", "tzid", "deviceIdentifier"}},
      {"UpdateDeviceNameRequest", UpdateDeviceNameRequest{}.toJson(), {"deviceName"}},
      {"GenerateTransferCodeRequestDto",
       transfer.toJson(),
       {"appVersionCode", "appVersionName", "deviceIdentifier", "deviceModel", "distributionChannel",
        "osType", "osVersion", "tzid"}},
      {"SolveChallengeRequest", SolveChallengeRequest{"12", 42}.toJson(), {"nonce", "userId"}},
      {"PowChallengeResponse",
       PowChallengeResponse{"c", 16, QString("USER_ID")}.toJson(),
       {"challenge", "difficulty", "challengeType"}},
      {"ClientLogRequest",
       log.toJson(),
       {"clientTimestampMS", "deviceIdentifier", "level", "logType", "message", "osInfo", "traceId",
        "userId"}},
      {"PaginationRequest", PaginationRequest::firstPage().toJson(), {"page", "size"}},
  };
  // Whole vectors are compared, so a missing or extra key fails just as a swapped pair does.
  for (const auto& c : cases) EXPECT_EQ(keysOf(c.written), c.keys) << c.record;

  // The request body is the record's JSON, byte for byte.
  RefreshTokenRequest refresh;
  // Only the token is set, so the expected body also fixes the defaults: 0 for the version code,
  // windows for osType and empty strings elsewhere, all written and none skipped.
  refresh.refreshToken = "r";
  EXPECT_EQ(jsonRequest("PATCH", "/p", refresh.toJson()).body,
            R"({"appVersionCode":0,"appVersionName":"","deviceModel":"","osType":"windows","osVersion":"",)"
            R"("refreshToken":"r","tzid":"","deviceIdentifier":""})");
  EXPECT_TRUE(jsonRequest("GET", "/p").body.isEmpty());
}

TEST(TransferRecordsTest, AnUnknownWireTextNamesTheSupportedOnes) {
  try {
    // A try block is used because the message itself is compared. FAIL is reached only if FR was
    // accepted, and an exception of another type is not caught here and fails the test too.
    json::requireEnum<Language>(nlohmann::json{{"language", "FR"}}, "language");
    FAIL() << "FR is no language";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), R"("language": "FR" is not a value of Language: EN, RU, ZH_HANS, ZH_HANT)");
  }
}

TEST(TransferRecordsTest, SignUpRecordsPrintEveryFieldButTheCode) {
  EmailVerificationRequest verify;
  verify.appVersionCode = 17;
  verify.email = "a@b.c";
  verify.verificationCode = "123456";
  EXPECT_EQ(verify.toString(),
            "EmailVerificationRequest(appVersionCode: 17, appVersionName: , deviceIdentifier: , deviceModel: , "
            "deviceType: DeviceType.desktop, email: a@b.c, osType: OsType.windows, osVersion: , tzid: , "
            "verificationCode: <hidden>)");
  // This record prints osType as plain windows, while the one above prints OsType.windows; each
  // form is fixed separately.
  LogoutRequest logout;
  logout.deviceIdentifier = "d";
  EXPECT_EQ(logout.toString(),
            "LogoutRequest(appVersionCode: 0, appVersionName: , deviceModel: , osType: windows, osVersion: , "
            "tzid: , deviceIdentifier: d)");
  EXPECT_EQ(BooleanResponseDto{true}.toString(), "BooleanResponseDto(result: true)");
}

// Outside texts are cut when a record is read; a one-line one also loses
// its bidi controls and line breaks. Other fields are read whole.
TEST(TransferRecordsTest, ShownTextsAreCutAndOneLineTextsFlattened) {
  const std::string huge(1'000'000, 'x');
  nlohmann::json device = {{"deviceIdentifier", std::string(json::kIdByteLimit, 'i')},
                           {"deviceName",
                            "\xE2\x80\xAE"
                            "gpj.exe\r\nline two\xE2\x81\xA6x\xE2\x81\xA9"},
                           {"deviceModel", huge},
                           {"deviceStatus", "NORMAL"},
                           {"deviceType", "DESKTOP"},
                           {"id", 1},
                           {"lastAccessedAt", "2024-03-02T10:00:00Z"},
                           {"osType", "WINDOWS"}};
  const auto d = ListDevicesDto::fromJson(device);
  // The CR LF pair becomes a single space, and the control characters before gpj and around the x
  // leave nothing behind.
  EXPECT_EQ(d.deviceName, QString("gpj.exe line twox"));
  EXPECT_EQ(d.deviceModel->size(), json::kLineTextLimit);
  // An ASCII letter is one byte in UTF-8 and one unit in a QString, so the byte limit can be
  // compared with size().
  EXPECT_EQ(d.deviceIdentifier.size(), qsizetype(json::kIdByteLimit));

  // A cut never leaves half of a surrogate pair; a body keeps its lines.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // The emoji takes two UTF-16 units. A limit of 3 would keep only its first half, so the cut
  // falls back to "ab"; a limit of 4 fits it whole.
  EXPECT_EQ(json::cutText("ab" + emoji, 3), "ab");
  EXPECT_EQ(json::cutText("ab" + emoji, 4), "ab" + emoji);
  std::string pairs;
  // The seven units of "one\ntwo" put each high surrogate at an odd index, so a cut at an even
  // length would split a pair. Stepping back from such a split loses one unit, which is why the
  // size is checked with LE and not EQ.
  for (int i = 0; i < 10'000; ++i) pairs += "\xF0\x9F\x98\x80";
  const QString body = json::requireBodyText({{"t", "one\ntwo" + pairs}}, "t");
  EXPECT_TRUE(body.startsWith("one\ntwo"));
  EXPECT_LE(body.size(), json::kBodyTextLimit);
  EXPECT_FALSE(body.back().isHighSurrogate());
  EXPECT_EQ(json::asOneLine(QString::fromUtf8("a\u2028b\u202Ac\u202Dd\u2069")), "a bcd");
}

}  // namespace
}  // namespace zorva
