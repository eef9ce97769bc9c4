// Answers parsed and read on a worker thread: the records come back, errors
// keep their type, a page keeps the size asked for, and an id or a link over
// its bound refuses its record.
#include <gtest/gtest.h>

#include <QThread>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/data/json_reading.h"
#include "core/logger/logger.h"
#include "feature/device/data/list_devices_dto.h"
#include "feature/membership/data/stripe_dtos.h"
#include "feature/referral/data/dtos/referral_dtos.h"
#include "feature/ticket/data/dtos/ticket_dto.h"
#include "feature/ticket/data/image_asset_dto.h"
#include "feature/transaction/data/transaction_dto.h"
#include "feature/user/data/user_requests.h"
#include "recording_logs.h"
#include "run_task.h"

namespace zorva {
namespace {

rest::RestResponse answerWithBody(const QByteArray& body) {
  rest::RestResponse r;
  r.statusCode = 200;
  r.body = body;
  return r;
}

// A thrown value of no std::exception kind: the worker must hand over anything.
struct NotARecord {
  int code = 0;
};

// Needs a non-null pointer, since rethrowing a null one is undefined; callers check for that
// first. A type derived from E counts as a match too.
template <typename E>
bool thrownAs(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Runs the task to its end and hands back what it threw, or null when it finished normally, so
// that a table can hold errors as plain values.
template <typename T>
std::exception_ptr errorOf(QCoro::Task<T> task) {
  try {
    test::runTask(std::move(task));
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(JsonReadingTest, ReadsOnAWorkerAndRethrowsErrorsWithTheirOwnType) {
  // Shared with the reader, which writes it on the worker; the test looks at it only after the
  // task has finished.
  std::shared_ptr<QThread*> readOn = std::make_shared<QThread*>(nullptr);
  const int n = test::runTask(readJson<int>(answerWithBody(R"({"n": 3})"), [readOn](const json::Json& j) {
    *readOn = QThread::currentThread();
    return static_cast<int>(json::requireStrictInt(j, "n"));
  }));
  EXPECT_EQ(n, 3);
  EXPECT_NE(*readOn, nullptr);
  EXPECT_NE(*readOn, QThread::currentThread()) << "the record was read on the calling thread";

  // Callers map errors to failures by type: each arrives as it was thrown.
  const auto readN = [](const json::Json& j) { return static_cast<int>(json::requireStrictInt(j, "n")); };
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::function<bool(std::exception_ptr)> expected;
  };
  // The tasks run while this table is being built, and the loop below only judges their errors. A
  // body of mere white space counts as empty. A broken body arrives from readJson as
  // std::invalid_argument, while the last row skips readJson and so keeps the parser's own type,
  // showing that onWorker converts nothing.
  const std::vector<Case> cases{
      {"an empty body", errorOf(readJson<int>(answerWithBody(" \n"), readN)), thrownAs<std::invalid_argument>},
      {"a broken body", errorOf(readJson<int>(answerWithBody(R"({"n": )"), readN)),
       thrownAs<std::invalid_argument>},
      {"a refused record", errorOf(readJson<int>(answerWithBody(R"({"n": "3"})"), readN)),
       [](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const std::invalid_argument& refused) {
           // The message has to name the refused key in quotes, so a general complaint about the
           // body would not pass.
           return std::string(refused.what()).find("\"n\"") != std::string::npos;
         } catch (...) {
           return false;
         }
       }},
      {"another standard error",
       errorOf(readJson<int>(answerWithBody("{}"),
                             [](const json::Json&) -> int { throw std::out_of_range("past the end"); })),
       thrownAs<std::out_of_range>},
      {"a value of no exception kind",
       errorOf(readJson<int>(answerWithBody("{}"), [](const json::Json&) -> int { throw NotARecord{7}; })),
       [](std::exception_ptr e) {
         try {
           std::rethrow_exception(e);
         } catch (const NotARecord& v) {
           return v.code == 7;
         } catch (...) {
           return false;
         }
       }},
      {"the JSON library's own error", errorOf(onWorker([] { return nlohmann::json::parse("[1,"); })),
       thrownAs<nlohmann::json::parse_error>},
  };
  for (const auto& c : cases) {
    // An assertion, because the checks below rethrow the pointer and must not be given null.
    ASSERT_TRUE(c.error) << c.name << ": nothing was thrown";
    EXPECT_TRUE(c.expected(c.error)) << c.name << ": arrived as another type";
  }
}

struct PageRow {
  QString id;
  bool operator==(const PageRow&) const = default;
  QString toString() const { return "PageRow(id: " + id + ")"; }
  friend size_t qHash(const PageRow& r, size_t seed = 0) { return qHash(r.id, seed); }
  // requireId enforces the bound on ids, so the huge ids made by pageOfRows are refused as soon as
  // they are read.
  static PageRow fromJson(const nlohmann::json& j) { return {json::requireId(j, "id")}; }
};

// A page of `records` records whose records past `valid` are not records.
nlohmann::json pageOfRows(int records, int valid) {
  nlohmann::json content = nlohmann::json::array();
  // For 10 records with 3 valid, the ids are r0 to r2, then the number 1 stands at positions 3, 5,
  // 7 and 9 and a record with a 1 MiB id at 4, 6 and 8. Reading any record past the valid ones
  // would therefore fail.
  for (int i = 0; i < records; ++i) {
    if (i < valid)
      content.push_back({{"id", "r" + std::to_string(i)}});
    else if (i % 2)
      content.push_back(1);
    else
      content.push_back({{"id", std::string(1 << 20, 'x')}});
  }
  // A nested "content" and a later list of the page's own are not a page's records.
  return {{"page", 2},
          {"meta", {{"content", {1, 2, 3, 4, 5}}}},
          {"content", content},
          {"hasNext", true},
          {"hasPrevious", true},
          {"size", 3},
          {"totalElements", 900},
          {"totalPages", 300},
          {"sort", {{{"by", "a"}}, {{"by", "b"}}, {{"by", "c"}}, {{"by", "d"}}}}};
}

// Asking for 3 and being sent 10 is not an error: the first 3 are kept and a warning says so. The
// cut applies only to the page's own top-level "content".
TEST(JsonReadingTest, APageLongerThanAskedKeepsTheSizeAskedAndSaysSo) {
  auto logs = std::make_shared<test::RecordingLogs>();
  Logger::setPrinter(logs, LogLevel::all);
  const QByteArray body = QByteArray::fromStdString(pageOfRows(10, 3).dump());

  const ParsedPage parsed = parsePageBody(body, 3);
  // The number of records sent survives the cut, since the warning has to report it.
  EXPECT_EQ(parsed.answered, 10u);
  EXPECT_EQ(parsed.value["content"].size(), 3u);
  // The nested list keeps its 5 entries and "sort" its 4, although both are longer than the size
  // asked for.
  EXPECT_EQ(parsed.value["meta"]["content"].size(), 5u);
  EXPECT_EQ(parsed.value["sort"].size(), 4u);

  // The records past the size are neither read nor kept: those are no records here.
  const auto reader = PageDto<PageRow>::objectReader(PageRow::fromJson);
  const auto page = test::runTask(readJsonPage<PageRow>(answerWithBody(body), 3, reader));
  ASSERT_EQ(page.content().size(), 3u);
  EXPECT_EQ(page.content()[2].id, "r2");
  // The library writes object keys in alphabetical order, so these fields come after "content" in
  // the body. Finding them shows that parsing goes on behind the records left out.
  EXPECT_TRUE(page.hasNext);
  EXPECT_EQ(page.totalElements, 900);
  EXPECT_EQ(page.page, 2);
  // The body has been parsed twice by now, and the single expected line leaves no room for one
  // from the direct parsePageBody call.
  EXPECT_EQ(logs->count("Page 2 answered 10 records for a page of 3; kept 3", LogLevel::warning), 1)
      << logs->all().toStdString();

  // A page as long as asked, or a list asked for whole, is kept as answered, silently.
  logs->records.clear();
  const QByteArray exact = QByteArray::fromStdString(pageOfRows(3, 3).dump());
  EXPECT_EQ(test::runTask(readJsonPage<PageRow>(answerWithBody(exact), 3, reader)).content().size(), 3u);
  const QByteArray many = QByteArray::fromStdString(pageOfRows(60, 60).dump());
  // kWholePage switches the limit off, so all 60 records stay and no warning is due.
  EXPECT_EQ(test::runTask(readJsonPage<PageRow>(answerWithBody(many), kWholePage, reader)).content().size(), 60u);
  EXPECT_EQ(logs->count("answered"), 0);

  // A record inside the size still refuses the page; so does a page that is no page.
  const QByteArray badFirst = QByteArray::fromStdString(pageOfRows(10, 0).dump());
  // With no valid records the first one already carries a 1 MiB id, and it lies within the 3 asked
  // for, so the whole page is refused instead of being shortened.
  EXPECT_THROW(test::runTask(readJsonPage<PageRow>(answerWithBody(badFirst), 3, reader)), std::invalid_argument);
  EXPECT_THROW(test::runTask(readJsonPage<PageRow>(answerWithBody(R"({"content": {}})"), 3, reader)),
               std::invalid_argument);
  EXPECT_THROW(test::runTask(readJsonPage<PageRow>(answerWithBody(R"({"content": [)"), 3, reader)),
               std::invalid_argument);
  // The logger's printer is global; it is detached so that later tests do not write into this
  // recording.
  Logger::setPrinter(nullptr, LogLevel::all);
}

std::string wireOf(const QString& name) { return name.toStdString(); }

// Takes a wire name from the enum's own table, so the sample records stay readable when the names
// change.
template <typename E>
std::string firstWire() {
  return wireOf(enumMeta<E>().wireNames().first());
}

// Complete without a "tzid", so the case for that key adds a field instead of replacing one.
nlohmann::json deviceRecord() {
  return {{"deviceIdentifier", "d-1"}, {"deviceName", "Desk"},
          {"deviceStatus", "NORMAL"},  {"deviceType", "DESKTOP"},
          {"id", 1},                   {"lastAccessedAt", "2024-03-02T10:00:00Z"},
          {"osType", "WINDOWS"}};
}

// The two provider ids are left out on purpose of the cases that add them; all other fields are
// valid, so only the added id can get the record refused.
nlohmann::json transactionRecord() {
  return {{"id", 1},
          {"userId", 2},
          {"membershipTypeName", firstWire<MembershipTypeName>()},
          {"membershipTypePriceCents", 100},
          {"priceCents", 100},
          {"currency", firstWire<Currency>()},
          {"paymentStatus", firstWire<PaymentStatus>()},
          {"paymentProvider", firstWire<PaymentProvider>()},
          {"subscription", false},
          {"isFirstPayment", true},
          {"refundedAmountCents", 0},
          {"createdAt", "2024-03-02T10:00:00Z"},
          {"updatedAt", "2024-03-02T10:00:00Z"}};
}

// Has no "avatarPath"; the case that tests it puts it in.
nlohmann::json referralRecord() {
  return {{"createdAt", "2024-03-02T10:00:00Z"},
          {"referredEmail", "a@b.c"},
          {"referredId", 3},
          {"referrerId", 4},
          {"totalRewardMonths", 1}};
}

nlohmann::json imageRecord() {
  return {{"createdAt", "2024-03-02T10:00:00Z"},
          {"id", 5},
          {"imageType", firstWire<ImageType>()},
          {"imageUrl", "https://x/i.png"}};
}

nlohmann::json ticketMessageRecord() {
  return {{"content", "hi"}, {"createdAt", "2024-03-02T10:00:00Z"}, {"id", 6}, {"senderType", firstWire<SenderType>()}};
}

// Each bound is tried on both sides: a value of exactly that many bytes must be kept whole, and
// one byte more must refuse the record rather than shorten the value.
TEST(BoundedIdsTest, AnIdOrALinkOverItsBoundRefusesItsRecord) {
  struct Case {
    const char* record;
    const char* key;
    std::size_t bound;
    std::function<nlohmann::json(std::string)> withValue;
    // Reads the record and yields the field as kept.
    std::function<QString(const nlohmann::json&)> read;
  };
  // Takes a function instead of a finished record, so each call starts from a fresh copy.
  // Assigning through the key adds the field where the base lacks it and replaces it where it
  // exists, as with "imageUrl".
  const auto set = [](nlohmann::json (*base)(), const char* key) {
    return [base, key](std::string v) {
      auto j = base();
      j[key] = std::move(v);
      return j;
    };
  };
  const std::vector<Case> cases{
      {"device", "deviceIdentifier", json::kIdByteLimit, set(deviceRecord, "deviceIdentifier"),
       [](const nlohmann::json& j) { return ListDevicesDto::fromJson(j).deviceIdentifier; }},
      {"device", "tzid", json::kIdByteLimit, set(deviceRecord, "tzid"),
       [](const nlohmann::json& j) { return *ListDevicesDto::fromJson(j).tzid; }},
      {"transaction", "providerTransactionId", json::kIdByteLimit, set(transactionRecord, "providerTransactionId"),
       [](const nlohmann::json& j) { return *TransactionDto::fromJson(j).providerTransactionId; }},
      {"transaction", "providerSubscriptionId", json::kIdByteLimit,
       set(transactionRecord, "providerSubscriptionId"),
       [](const nlohmann::json& j) { return *TransactionDto::fromJson(j).providerSubscriptionId; }},
      {"referral reward", "avatarPath", json::kLinkByteLimit, set(referralRecord, "avatarPath"),
       [](const nlohmann::json& j) { return *ReferRewardDto::fromJson(j).avatarPath; }},
      {"image", "imageUrl", json::kLinkByteLimit, set(imageRecord, "imageUrl"),
       [](const nlohmann::json& j) { return ImageAssetDto::fromJson(j).imageUrl; }},
      {"avatar", "avatarUrl", json::kLinkByteLimit, [](std::string v) { return nlohmann::json{{"avatarUrl", v}}; },
       [](const nlohmann::json& j) { return AvatarUploadResponse::fromJson(j).avatarUrl; }},
      {"checkout", "checkoutUrl", json::kLinkByteLimit,
       [](std::string v) { return nlohmann::json{{"checkoutUrl", v}}; },
       [](const nlohmann::json& j) { return StripeCheckoutUrlResponse::fromJson(j).checkoutUrl; }},
      {"ticket message", "images", json::kLinkByteLimit,
       [](std::string v) {
         // The tested link goes second, behind a good one, and the reader fetches index 1. This
         // shows that the bound holds beyond the first entry of the list.
         auto j = ticketMessageRecord();
         j["images"] = {"https://x/a.png", v};
         return j;
       },
       [](const nlohmann::json& j) { return TicketMessageDto::fromJson(j).images->at(1); }},
  };
  for (const auto& c : cases) {
    // The letter a takes one byte, so the length in bytes equals the length of the QString
    // compared below.
    const std::string atBound(c.bound, 'a');
    QString kept;
    ASSERT_NO_THROW(kept = c.read(c.withValue(atBound))) << c.record << " " << c.key;
    EXPECT_EQ(kept.size(), qsizetype(c.bound)) << c.record << " " << c.key << ": an id or link is kept whole";
    try {
      c.read(c.withValue(atBound + "a"));
      ADD_FAILURE() << c.record << " " << c.key << ": a value over its bound was kept";
    } catch (const std::invalid_argument& e) {
      // The error must name the key in quotes, which rules out a refusal caused by some other
      // field.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.key + "\""), std::string::npos) << e.what();
    }
  }
  // An id that is a JSON number is no text: its size is no matter.
  auto numbered = deviceRecord();
  // This is 2^53 + 1, which a double cannot hold: read through one it would come back ending in
  // 992. The comparison therefore also shows that the id stays an integer all the way.
  numbered["id"] = 9'007'199'254'740'993LL;
  EXPECT_EQ(ListDevicesDto::fromJson(numbered).id, 9'007'199'254'740'993LL);
}

}  // namespace
}  // namespace zorva
