/*
 * Exercises membership balance changes from JSON record to stored table, against the fixture's
 * scripted backend and database. Records are parsed from a shared sample with one field altered at
 * a time. The repository tests then drive the service, and check its answers against rows and page
 * metadata read directly from the database and against the requests the backend logged. A refresh
 * replaces the table and its saved flag together, later reads depend on the age of that refresh,
 * and a failed refresh must leave both as they were.
 */
#include "feature/membership/data/membership_balance_change_service.h"
#include "support/membership_test.h"

namespace zorva::test {
namespace {

using nlohmann::json;

const char* const kBalancePath = "/api/v1/private/membership-balance-changes";

TEST(BalanceChangeRecordsTest, StrictReadersAndTheWrittenForm) {
  const json base = balanceChangeJson(7);
  const auto read = MembershipBalanceChangeDto::fromJson(base);
  EXPECT_EQ(read.id, 7);
  EXPECT_EQ(read.lineType, LineType::pro);
  EXPECT_EQ(read.transactionId, 1007);
  EXPECT_FALSE(read.refundTransactionId.has_value());
  EXPECT_EQ(read.createdAt, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));

  struct Case {
    const char* name;
    const char* key;
    json value;  // null removes the key
    bool readable;
  };
  const std::vector<Case> cases{
      {"fraction truncated", "durationSeconds", 2592000.9, true},
      {"id as fraction", "id", 7.6, true},
      {"optional id null", "transactionId", nullptr, true},
      {"missing source", "source", nullptr, false},
      {"unknown line", "lineType", "GOLD", false},
      {"unknown type", "membershipTypeName", "PLATINUM_Y9", false},
      {"id as text", "userId", "42", false},
      {"date not ISO", "createdAt", "yesterday", false},
      {"display not a text", "durationDisplay", 30, false},
  };
  // Each case starts from a fresh copy of the sample, so one altered field cannot affect the next
  // case.
  for (const auto& c : cases) {
    json j = base;
    if (c.value.is_null()) {
      j.erase(c.key);
    } else {
      j[c.key] = c.value;
    }
    if (c.readable) {
      EXPECT_NO_THROW(MembershipBalanceChangeDto::fromJson(j)) << c.name;
    } else {
      EXPECT_THROW(MembershipBalanceChangeDto::fromJson(j), std::invalid_argument) << c.name;
    }
  }
  // The loop shows just that a fraction is accepted. This pins the result: 2592000.9 becomes
  // 2592000, where rounding would give 2592001.
  json fractional = base;
  fractional["durationSeconds"] = 2592000.9;
  EXPECT_EQ(MembershipBalanceChangeDto::fromJson(fractional).durationSeconds, 2592000);

  // An explicit JSON null is a different input from the erased key in the table above. It also
  // reads as no value, and writing leaves the key out instead of sending null back.
  json bare = base;
  bare["transactionId"] = nullptr;
  const auto written = MembershipBalanceChangeDto::fromJson(bare).toJson();
  EXPECT_FALSE(written.contains("transactionId"));
  EXPECT_FALSE(written.contains("refundTransactionId"));
  EXPECT_EQ(written["lineType"], "PRO");
  EXPECT_EQ(written["createdAt"], "2024-03-01T10:00:00.000Z");

  // Model, row change set and row agree field for field.
  const auto model = MembershipBalanceChangeModel::fromDto(read);
  // Absent means the change set leaves the column out altogether, which is not the same as setting
  // it to null.
  EXPECT_EQ(model.toCompanion().localCreatedAt, db::Value<QDateTime>::absent());
  EXPECT_EQ(model.toCompanion().membershipTypeName,
            db::Value<db::MembershipTypeName>(db::MembershipTypeName::proM1));
}

class BalanceChangeRepositoryTest : public MembershipTest {
 protected:
  std::shared_ptr<MembershipBalanceChangeService> service() {
    return container->read(membershipBalanceChangeServiceProvider);
  }
  // Reads the table through its own DAO and not through the service, so a check sees what was
  // stored even when the service answered from elsewhere.
  std::vector<std::int64_t> storedIds() {
    return idsOf(MembershipBalanceChangeDao(*database).getBalanceChangesModel());
  }
  bool storedHasNext() {
    return database->paginationMetadataDao().getHasNextNow("membership_balance_changes");
  }
};

TEST_F(BalanceChangeRepositoryTest, RefreshReplacesTheTableInAscendingIdAndSavesTheMetadata) {
  setMembership({{"seedBalanceChanges", 60}});
  // Declared before the subscription, so it is destroyed after it and the listener's reference
  // stays valid for as long as the listener can run.
  std::vector<std::vector<std::int64_t>> watched;
  auto sub = service()->watchBalanceChanges().listen(
      [&](const Result<std::vector<MembershipBalanceChangeModel>>& r) {
        watched.push_back(idsOf(r.value()));
      });
  // Nothing was pumped since listen, so the current content, an empty list, is delivered during
  // the call itself.
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_TRUE(watched[0].empty());
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // The backend sends 60..11, newest first; the table reads in ascending id.
  EXPECT_EQ(storedIds(), idRange(11, 60));
  // Exactly one more event for the whole replacement: watchers must not see an empty table between
  // removing the old rows and adding the new ones.
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[1], idRange(11, 60));
  EXPECT_TRUE(storedHasNext());
  EXPECT_EQ(queriesOf("GET", kBalancePath), std::vector<std::string>{"page=1&size=50"});
  EXPECT_EQ(logs->count("Refresh: ignoring cache and time constraints"), 1);

  // A further page comes straight from the backend and is not stored.
  const auto further = runTask(service()->loadPage(3, 25));
  ASSERT_TRUE(further.isSuccess());
  // Page 3 at 25 a page skips 50 of the 60 entries and so starts at id 10. The ids stay in the
  // backend's descending order because this page does not pass through the table.
  EXPECT_EQ(idsOf(further.value().first), idRange(10, 1));
  EXPECT_FALSE(further.value().second);
  EXPECT_EQ(queriesOf("GET", kBalancePath).back(), "page=3&size=25");
  EXPECT_EQ(storedIds(), idRange(11, 60));

  // An empty first page empties the table and still saves its flag.
  setMembership({{"balanceChanges", json::array()}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_TRUE(storedIds().empty());
  EXPECT_FALSE(storedHasNext());
  EXPECT_TRUE(watched.back().empty());
  // The answer follows the rows: metadata was saved a moment ago, yet an empty table counts as no
  // cached data.
  EXPECT_FALSE(runTask(service()->hasCachedData()).value());
}

TEST_F(BalanceChangeRepositoryTest, AnUnreadableOrConflictingPageKeepsTheOldRows) {
  setMembership({{"seedBalanceChanges", 3}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // Compared again after the loop. The test does not move the clock, so a different value would
  // mean that a failed refresh had written metadata.
  const auto savedAt = database->paginationMetadataDao().getCacheAgeNow("membership_balance_changes");
  struct Case {
    const char* name;
    json state;
    int status;
    const char* failure;
  };
  // Each state also switches off the flag set by the case before it, so the order matters. The
  // first two answer with status 200 and must fail later, while the page is read or stored.
  const std::vector<Case> cases{
      {"unknown enum", {{"unknownEnum", true}, {"seedBalanceChanges", 5}}, 200, "InfraFailure.unexpected"},
      {"duplicate ids", {{"unknownEnum", false}, {"duplicateIds", true}}, 200, "InfraFailure.unexpected"},
      {"server error", {{"duplicateIds", false}}, 500, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setMembership(c.state);
    if (c.status != 200) backend.script("GET", kBalancePath, c.status, {{"message", "down"}}, 4);
    const auto result = runTask(service()->refresh());
    ASSERT_TRUE(result.isError());
    // An empty failure text skips the check, so the server error has to be an error but its
    // wording is left open.
    if (*c.failure)
      EXPECT_TRUE(failureText(result).startsWith(c.failure)) << failureText(result).toStdString();
    // The replacement is all or nothing. If the old rows were deleted first and not restored, a
    // page refused for its duplicate ids would leave the table short here.
    EXPECT_EQ(storedIds(), idRange(1, 3));
    EXPECT_FALSE(storedHasNext());
  }
  EXPECT_EQ(database->paginationMetadataDao().getCacheAgeNow("membership_balance_changes"), savedAt);
}

TEST_F(BalanceChangeRepositoryTest, TheCacheIsFreshUpToExactlySixHours) {
  // Without a refresh ever, there is no metadata: an unexpected failure.
  EXPECT_TRUE(failureText(runTask(service()->getBalanceChanges())).startsWith("InfraFailure.unexpected"));
  // A read without metadata fails before the network is tried, so the first load has to come from
  // refresh.
  EXPECT_TRUE(queriesOf("GET", kBalancePath).empty());

  setMembership({{"seedBalanceChanges", 4}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // Exactly six hours still counts as fresh: the rows are served and the request count stays at
  // one.
  advanceHours(6);
  auto served = runTask(service()->getBalanceChanges());
  ASSERT_TRUE(served.isSuccess());
  EXPECT_EQ(idsOf(served.value().first), idRange(1, 4));
  EXPECT_EQ(queriesOf("GET", kBalancePath).size(), 1u);

  // The stored time has milliseconds: one millisecond past is the first
  // stale age it can show; the rule itself holds to the microsecond.
  EXPECT_TRUE(db::PaginationMetadataDao::isFresh(std::chrono::hours(6)));
  EXPECT_FALSE(db::PaginationMetadataDao::isFresh(std::chrono::hours(6) + std::chrono::microseconds(1)));
  clock.advance(Milliseconds(1));
  // The fifth entry tells the sources apart: ids 1 to 4 would be the cache, 1 to 5 a new fetch.
  setMembership({{"seedBalanceChanges", 5}});
  served = runTask(service()->getBalanceChanges());
  ASSERT_TRUE(served.isSuccess());
  EXPECT_EQ(idsOf(served.value().first), idRange(1, 5));
  EXPECT_EQ(queriesOf("GET", kBalancePath).size(), 2u);

  // Stale again and the backend out of reach: the old rows, as a success.
  advanceHours(7);
  backend.script("GET", kBalancePath, 500, {{"message", "down"}}, 4);
  served = runTask(service()->getBalanceChanges());
  ASSERT_TRUE(served.isSuccess());
  EXPECT_EQ(idsOf(served.value().first), idRange(1, 5));
  EXPECT_FALSE(served.value().second);
  // The caller gets a plain success with the old rows, so the log entry is what shows that the
  // fetch failed.
  EXPECT_EQ(logs->count("Failed to refresh, using cached data: "), 1);
}

TEST_F(BalanceChangeRepositoryTest, TwoRefreshesRunOneAfterTheOtherInFull) {
  // The first answer is delayed by 300 and the second is not. Were the two to overlap, the second
  // would finish first and id 1 would then overwrite id 2.
  backend.script("GET", kBalancePath, 200, pageJson(json::array({balanceChangeJson(1)}), false), 1, 300);
  backend.script("GET", kBalancePath, 200, pageJson(json::array({balanceChangeJson(2)}), true));
  Running<Result<Unit>> first(service()->refresh());
  Running<Result<Unit>> second(service()->refresh());
  // The second waits for the lock: only one request while the first runs.
  pumpUntil([] { return false; }, 150);
  EXPECT_EQ(queriesOf("GET", kBalancePath).size(), 1u);
  ASSERT_TRUE(first.waitDone());
  ASSERT_TRUE(second.waitDone());
  // The second refresh sends its own request and does not share the first one's answer, so the
  // table ends with id 2 and its flag.
  EXPECT_EQ(queriesOf("GET", kBalancePath).size(), 2u);
  EXPECT_EQ(storedIds(), std::vector<std::int64_t>{2});
  EXPECT_TRUE(storedHasNext());
}

}  // namespace
}  // namespace zorva::test
