// Check-in records, REST client, the cached row and the summary stream
// against the fake backend and a temporary database.
#include "core/error/app_failures.h"
#include "core/localization/translations_provider.h"
#include "feature/lucky_wheel/data/check_in_info_service.h"
#include "feature/lucky_wheel/data/check_in_repository_impl.h"
#include "feature/lucky_wheel/data/models/lottery_reward_model.h"
#include "gen/translations.h"
#include "support/rewards_test.h"

namespace zorva::test {
namespace {

using namespace std::chrono_literals;

// Builds a complete summary answer and applies the caller's changes on top, so a test states just
// what differs. A key the base lacks, such as nextRecoveryAt, is added; a key it has is replaced
// whole, not merged into.
nlohmann::json checkInSummaryJson(nlohmann::json changes = nlohmann::json::object()) {
  nlohmann::json j = {{"beatPercent", "85%"},
                      {"checkinPerformed", true},
                      {"currentConsecutiveDays", 3},
                      {"deviceId", 500},
                      {"latestCoinBalance", 20},
                      {"localDate", "2025-03-10T00:00:00"},
                      {"lotteryRewards", nlohmann::json::array()},
                      {"maxConsecutiveDays", 9},
                      {"tempLotteryBalance", 1},
                      {"tzid", "Asia/Shanghai"},
                      {"userId", 42},
                      {"balance", 2},
                      {"availableWatchOpportunities", 3}};
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    // A null change removes the key instead of sending JSON null. That is how the "rewards
    // missing" case gets a body without lotteryRewards; a literal null value cannot be produced
    // through this helper.
    if (it->is_null()) {
      j.erase(it.key());
    } else {
      j[it.key()] = *it;
    }
  }
  return j;
}

class CheckInDataTest : public RewardsTest {
 protected:
  // The service skips its balance and history fetches when nobody is signed in, so the tests on
  // this fixture start with a session. CheckInSignedOutTest leaves this step out on purpose.
  void SetUp() override {
    RewardsTest::SetUp();
    signIn();
  }
  std::shared_ptr<CheckInInfoService> service() { return container->read(checkInInfoServiceProvider); }
  std::shared_ptr<CheckInRepository> repository() { return container->read(checkInRepositoryProvider); }
  // Works on the same database as the service, so a test can put a summary in place without a
  // request being counted.
  CheckInDao dao() { return CheckInDao(*database); }
  // Reads the table directly, past the model, which lets a test tell what is stored from what the
  // stream shows. The two differ, for example, in the coins of a row from another date.
  std::optional<db::CheckIn> row() {
    auto rows = database->select(db::checkInsTable());
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }
  void wheel(const nlohmann::json& state) { backend.postControl("/__control/lucky-wheel", state); }
  // Writes the column as raw text, so that malformed lists can be stored too; nullopt is bound as
  // SQL NULL. This is a plain UPDATE of row 1: on an empty table it changes nothing, so a summary
  // must be inserted first.
  void setDates(std::optional<std::string> text) {
    database->execute("UPDATE check_ins SET check_in_dates = ? WHERE id = 1",
                      {text ? db::SqlValue(*text) : db::SqlValue(std::monostate{})});
  }
};

// Every answer here has status 200, so a failure can come only from reading the body. An
// unreadable body must end as UnexpectedInfraFailure and must leave the table untouched.
TEST_F(CheckInDataTest, SummaryAnswersReadStrictly) {
  struct Case {
    const char* name;
    nlohmann::json body;
    bool readable;
  };
  // The nested braces of lotteryRewards build a key and value pair, then an object, then an array
  // of one object. 3.0 is accepted where an integer is expected because it has no fraction, while
  // the text "2" is not converted to a number. A coin prize may lack its amount, but a prize may
  // not lack its type.
  const std::vector<Case> cases = {
      {"complete", checkInSummaryJson(), true},
      {"3.0 reads 3", checkInSummaryJson({{"currentConsecutiveDays", 3.0}}), true},
      {"coin without amount", checkInSummaryJson({{"lotteryRewards", {{{"giftType", "COIN"}}}}}), true},
      {"unknown gift type", checkInSummaryJson({{"lotteryRewards", {{{"giftType", "MYSTERY_BOX"}}}}}), false},
      {"gift type missing", checkInSummaryJson({{"lotteryRewards", {{{"coinAmount", 3}}}}}), false},
      {"rewards missing", checkInSummaryJson({{"lotteryRewards", nullptr}}), false},
      {"localDate not a date", checkInSummaryJson({{"localDate", "today"}}), false},
      {"balance as text", checkInSummaryJson({{"balance", "2"}}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backend.script("POST", "/api/v1/private/checkins", 200, c.body);
    const auto result = runTask(service()->checkIn());
    ASSERT_EQ(result.isSuccess(), c.readable) << failureText(result).toStdString();
    if (!c.readable) {
      EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&result.failure()), nullptr);
      EXPECT_FALSE(row().has_value()) << "nothing is written for an unreadable answer";
      continue;
    }
    EXPECT_EQ(result.value().currentConsecutiveDays, 3);
    EXPECT_TRUE(result.value().checkinPerformed);
    // Clears the row a readable answer has just written. Without this, the later unreadable cases
    // would find that row and fail their check that nothing was stored.
    database->execute("DELETE FROM check_ins");
  }
}

// Writing a summary back must leave an absent optional out altogether, not turn it into a null.
// The history half checks that a bare date is read as local midnight and written back as the same
// bare date, without a time.
TEST_F(CheckInDataTest, OptionalSummaryKeysStayOutWhenWrittenBack) {
  const auto dto =
      CheckInSummaryDto::fromJson(checkInSummaryJson({{"lotteryRewards", {{{"giftType", "PREMIUM_Y2"}}}}}));
  EXPECT_EQ(dto.coinMembershipBalanceChangeId, std::nullopt);
  EXPECT_EQ(dto.giftMembershipBalanceChangeId, std::nullopt);
  EXPECT_EQ(dto.nextRecoveryAt, std::nullopt);
  const auto out = dto.toJson();
  EXPECT_FALSE(out.contains("coinMembershipBalanceChangeId"));
  EXPECT_FALSE(out.contains("giftMembershipBalanceChangeId"));
  EXPECT_FALSE(out.contains("nextRecoveryAt"));
  // Comparing the dumped text rather than single keys also catches additions, such as a null
  // coinAmount for a prize that has no coins.
  EXPECT_EQ(out["lotteryRewards"].dump(), R"([{"giftType":"PREMIUM_Y2"}])");
  const auto history = CheckInHistoryDto::fromJson({{"content", {"2025-01-02"}},
                                                    {"hasNext", false},
                                                    {"hasPrevious", false},
                                                    {"page", 1},
                                                    {"size", 20},
                                                    {"totalElements", 1},
                                                    {"totalPages", 1}});
  ASSERT_EQ(history.content.size(), 1u);
  EXPECT_EQ(history.content[0], QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
  EXPECT_EQ(history.toJson()["content"].dump(), R"(["2025-01-02"])");
}

// The zone is looked up for each request and not kept from the first one: the check-in goes out
// with New York, and the two calls after the change carry Berlin. In the query the slash is
// escaped as %2F, in the JSON body it stays as it is.
TEST_F(CheckInDataTest, RequestsCarryTheLocalZoneAsked) {
  timeZone = "America/New_York";
  ASSERT_TRUE(runTask(service()->checkIn()).isSuccess());
  timeZone = "Europe/Berlin";
  ASSERT_TRUE(runTask(service()->lottery()).isSuccess());
  ASSERT_TRUE(runTask(service()->refreshHistory()).isSuccess());
  const auto checkIns = requestsTo("POST", "/api/v1/private/checkins");
  ASSERT_EQ(checkIns.size(), 1u);
  EXPECT_EQ(checkIns[0]["body"], R"({"tzid":"America/New_York"})");
  EXPECT_EQ(checkIns[0]["target"], "/api/v1/private/checkins");
  EXPECT_EQ(requestsTo("POST", "/api/v1/private/lotteries")[0]["body"], R"({"tzid":"Europe/Berlin"})");
  EXPECT_EQ(requestsTo("GET", "/api/v1/private/users/me/checkins")[0]["target"],
            "/api/v1/private/users/me/checkins?tzid=Europe%2FBerlin&page=1&size=20");

  // No zone: nothing is sent.
  timeZone = "";
  const auto failed = runTask(service()->checkIn());
  ASSERT_TRUE(failed.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&failed.failure()), nullptr);
  // The one request counted is the New York check-in from the start of the test; the call without
  // a zone added none.
  EXPECT_EQ(countRequests("POST", "/api/v1/private/checkins"), 1);
}

// Listening is what triggers the fetch: no refresh is called here, and the empty table alone makes
// the service ask for the balance.
TEST_F(CheckInDataTest, EmptyTableFetchesTheBalanceOnceWhenSignedIn) {
  wheel({{"coins", 30}, {"temp", 2}});
  std::vector<CheckInModel> seen;
  auto sub = service()->watchCheckInSummary().listen([&](const CheckInModel& m) { seen.push_back(m); });
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
  // The count is taken after things have settled, so that a repeated fetch, set off for instance
  // by the row just written, would show up in it.
  settle();
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/lottery-balance"), 1);
  EXPECT_EQ(requestsTo("GET", "/api/v1/private/users/me/lottery-balance")[0]["target"],
            "/api/v1/private/users/me/lottery-balance?tzid=Asia%2FShanghai");
  EXPECT_EQ(seen.back().latestCoinBalance, 30);
  EXPECT_EQ(seen.back().tempLotteryBalance, 2);
  EXPECT_FALSE(seen.back().checkinPerformed);
}

class CheckInSignedOutTest : public RewardsTest {};

// Signed out, the empty table cannot be filled, so the listener gets an error event instead of
// waiting without end. The debug line is expected exactly once, which shows that the fetch was
// considered and skipped.
TEST_F(CheckInSignedOutTest, EmptyTableIsAnErrorEventWithoutARequest) {
  std::vector<QString> errors;
  auto sub = container->read(checkInInfoServiceProvider)
                 ->watchCheckInSummary()
                 .listen([](const CheckInModel&) {},
                         [&](std::exception_ptr e) { errors.push_back(exceptionText(e)); });
  ASSERT_TRUE(pumpUntil([&] { return !errors.empty(); }));
  EXPECT_TRUE(errors[0].contains("CheckIn data not found after refresh")) << errors[0].toStdString();
  EXPECT_EQ(logs->count("Skipping summary fetch: user not authenticated", LogLevel::debug), 1);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/lottery-balance"), 0);
}

// The stream compares the row's updatedAt with the current date and shows 0 coins when they
// differ. A row dated tomorrow is treated like one from yesterday, so it is not a matter of age.
// Just latestCoinBalance is blanked in the shown model: tempLotteryBalance keeps its 1, and no new
// balance is fetched, as the table is not empty.
TEST_F(CheckInDataTest, ARowFromAnotherDateShowsNoCoins) {
  struct Case {
    const char* name;
    std::chrono::milliseconds shift;
    std::int64_t coins;
  };
  for (const Case c : {Case{"same day", 0ms, 20}, Case{"yesterday", -24h, 0}, Case{"tomorrow", 24h, 0}}) {
    SCOPED_TRACE(c.name);
    // Written anew on each pass, so that every case starts from the same 20 coins.
    dao().insertOrUpdateSummary(CheckInModel::fromDto(CheckInSummaryDto::fromJson(checkInSummaryJson())));
    db::CheckInsCompanion written;
    // Sets the timestamp alone. The coin column keeps the 20 from the insert, which is what the
    // last check in the loop relies on.
    written.updatedAt = clock.now().addMSecs(c.shift.count());
    database->update(db::checkInsTable(), written, db::Where{"\"id\" = 1", {}});
    std::optional<CheckInModel> seen;
    auto sub = service()->watchCheckInSummary().listen(
        [&](const CheckInModel& m) { seen = m; },
        [](std::exception_ptr e) { ADD_FAILURE() << exceptionText(e).toStdString(); });
    ASSERT_TRUE(pumpUntil([&] { return seen.has_value(); }, 2000));
    EXPECT_EQ(seen->latestCoinBalance, c.coins);
    EXPECT_EQ(seen->tempLotteryBalance, 1);
    EXPECT_EQ(row()->latestCoinBalance, 20) << "the stored row is not changed";
  }
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/lottery-balance"), 0);
}

// Some fields belong to the answer of one check-in and have no place in the row: checkinPerformed,
// the rewards and the coin membership change id read back as false or empty. nextRecoveryAt is
// stored and must survive.
TEST_F(CheckInDataTest, StoredSummaryReadsBackWithoutTheAnswerOnlyFields) {
  auto dto = CheckInSummaryDto::fromJson(
      checkInSummaryJson({{"coinMembershipBalanceChangeId", 77},
                   {"nextRecoveryAt", "2025-03-10T12:00:00Z"},
                   {"lotteryRewards", {{{"giftType", "COIN"}, {"coinAmount", 4}}}}}));
  const auto model = CheckInModel::fromDto(dto);
  dao().insertOrUpdateSummary(model);
  // Starts from the full model and clears what is not stored, so the comparison covers all other
  // fields as well. A field that stops being saved makes this test fail, provided its value here
  // is not its default.
  auto expected = model;
  expected.checkinPerformed = false;
  expected.lotteryRewards.clear();
  expected.coinMembershipBalanceChangeId.reset();
  EXPECT_EQ(dao().getCheckInModel(), expected);
  // A null recovery time clears the stored one.
  auto cleared = model;
  cleared.nextRecoveryAt.reset();
  dao().insertOrUpdateSummary(cleared);
  EXPECT_EQ(row()->nextRecoveryAt, std::nullopt);
}

// Empty pieces between commas are skipped: "2025-01-02,,2025-01-03" splits into three pieces and
// gives two days, and a lone comma gives none. A piece that is not a date fails the whole read
// instead of being dropped.
TEST_F(CheckInDataTest, StoredDaysReadAsWritten) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::vector<QDate> days;
  };
  const std::vector<Case> cases = {
      {"NULL", std::nullopt, {}},
      {"empty", std::string(""), {}},
      {"one comma", std::string(","), {}},
      {"double comma", std::string("2025-01-02,,2025-01-03"), {QDate(2025, 1, 2), QDate(2025, 1, 3)}},
  };
  // Creates the row that setDates then updates.
  dao().insertOrUpdateSummary(CheckInModel::fromDto(CheckInSummaryDto::fromJson(checkInSummaryJson())));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setDates(c.text);
    const auto history = runTask(service()->getCheckInHistory());
    ASSERT_TRUE(history.isSuccess());
    std::vector<QDate> days;
    for (const auto& d : history.value().checkInDates) days.push_back(d.date());
    EXPECT_EQ(days, c.days);
  }
  // The first piece is a valid day, so this shows that no partial list is returned when a later
  // piece cannot be read.
  setDates("2025-01-02,soon");
  const auto bad = runTask(service()->getCheckInHistory());
  ASSERT_TRUE(bad.isError());
  EXPECT_NE(dynamic_cast<const UnexpectedInfraFailure*>(&bad.failure()), nullptr);
}

// The days need a row to live in, so a history refresh on an empty table creates one with default
// values. The backend lists the days oldest first here, and they are stored newest first.
TEST_F(CheckInDataTest, HistoryRefreshOnAnEmptyTableWritesAPlaceholder) {
  wheel({{"checkIns", {"2025-03-09", "2025-03-10"}}, {"coins", 50}});
  ASSERT_TRUE(runTask(service()->refreshHistory()).isSuccess());
  const auto placeholder = row();
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->checkInDates, std::optional<std::string>("2025-03-10,2025-03-09"));
  EXPECT_EQ(placeholder->beatPercent, "0");
  EXPECT_EQ(placeholder->availableWatchOpportunities, 3);
  // Time zero marks the placeholder as belonging to another date, so the stream shows 0 coins for
  // it even though the backend holds 50.
  EXPECT_EQ(placeholder->updatedAt.toMSecsSinceEpoch(), 0);
  // The table is not empty, so the stream shows the placeholder and fetches nothing.
  std::optional<CheckInModel> seen;
  auto sub = service()->watchCheckInSummary().listen([&](const CheckInModel& m) { seen = m; });
  ASSERT_TRUE(pumpUntil([&] { return seen.has_value(); }));
  EXPECT_EQ(seen->latestCoinBalance, 0);
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/lottery-balance"), 0);
}

// Refreshing the days must leave the rest of the row alone, including updatedAt: a newer timestamp
// would make an old coin balance pass as today's.
TEST_F(CheckInDataTest, HistoryRefreshOnARowChangesOnlyTheDays) {
  dao().insertOrUpdateSummary(CheckInModel::fromDto(CheckInSummaryDto::fromJson(checkInSummaryJson())));
  const auto before = *row();
  // Moves the clock on, since otherwise a rewritten timestamp could equal the old one and go
  // unnoticed.
  advance(1h);
  wheel({{"checkIns", {"2025-03-10"}}});
  ASSERT_TRUE(runTask(service()->refreshHistory()).isSuccess());
  auto after = *row();
  EXPECT_EQ(after.checkInDates, std::optional<std::string>("2025-03-10"));
  // Puts the old days back so that the whole rows can be compared, with the days as the one
  // permitted difference.
  after.checkInDates = before.checkInDates;
  EXPECT_EQ(after, before);
}

// The wheel starts with 10 coins and a check-in adds 6, so the stream must reach 16. The caller's
// answer carries the reward and the performed flag; the stream is fed from the stored row, which
// keeps neither.
TEST_F(CheckInDataTest, ACheckInRewritesTheRowAndTheStreamDropsTheRewards) {
  wheel({{"checkInCoins", 6}, {"coins", 10}});
  std::vector<CheckInModel> seen;
  auto sub = service()->watchCheckInSummary().listen([&](const CheckInModel& m) { seen.push_back(m); });
  // Waits for the first event before checking in. This lets the initial balance fetch finish
  // first, and makes seen.back() valid in the later wait.
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty(); }));
  const auto answer = runTask(service()->checkIn());
  ASSERT_TRUE(answer.isSuccess());
  EXPECT_TRUE(answer.value().checkinPerformed);
  ASSERT_EQ(answer.value().lotteryRewards.size(), 1u);
  EXPECT_EQ(answer.value().lotteryRewards[0].coinAmount, 6);
  ASSERT_TRUE(pumpUntil([&] { return seen.back().latestCoinBalance == 16; }));
  EXPECT_FALSE(seen.back().checkinPerformed);
  EXPECT_TRUE(seen.back().lotteryRewards.empty());
  // The second check-in of the day is not performed.
  EXPECT_FALSE(runTask(service()->checkIn()).value().checkinPerformed);
}

// Both refreshes are started before either is waited for. Two requests are expected: the second
// call waits its turn and then does its own fetch, and is not folded into the first.
TEST_F(CheckInDataTest, TwoRefreshesRunOneAfterTheOther) {
  auto repo = repository();
  // The repository is passed as a parameter, not captured. Parameters are copied into the
  // coroutine's frame, while captures live in the lambda object, a temporary that is gone by the
  // time the coroutine resumes.
  Running<bool> a([](std::shared_ptr<CheckInRepository> r) -> QCoro::Task<bool> {
    co_await r->refreshHistory();
    co_return true;
  }(repo));
  Running<bool> b([](std::shared_ptr<CheckInRepository> r) -> QCoro::Task<bool> {
    co_await r->refreshHistory();
    co_return true;
  }(repo));
  ASSERT_TRUE(a.waitDone() && b.waitDone());
  EXPECT_EQ(countRequests("GET", "/api/v1/private/users/me/checkins"), 2);
}

// The container goes while one refresh's request is out and another waits for
// the lock: the first ends as cancelled, and the one let in after it finds
// nobody signed in rather than reaching into the gone container.
TEST_F(CheckInDataTest, ARefreshLetInAfterTheContainerWentSendsNothing) {
  const std::string history = "/api/v1/private/users/me/checkins";
  // This pointer keeps the repository alive after the container is reset, so the second refresh
  // still has an object to run on.
  auto repo = repository();
  const auto refresh = [](std::shared_ptr<CheckInRepository> r) -> QCoro::Task<bool> {
    co_await r->refreshHistory();
    co_return true;
  };
  // The hold must be set before the refreshes start, or the first answer could arrive before the
  // container goes.
  backend.hold(history);
  Running<bool> first(refresh(repo));
  Running<bool> second(refresh(repo));
  // One request out means that the first refresh is inside the lock and the second is waiting for
  // it. Resetting the container any earlier could leave both without a request.
  ASSERT_TRUE(pumpUntil([&] { return countRequests("GET", history) == 1; }));
  container.reset();
  ASSERT_TRUE(first.waitDone() && second.waitDone());
  EXPECT_TRUE(first.state->error);
  // Finding nobody signed in is a quiet skip and not a failure, so the second refresh completes
  // normally.
  EXPECT_FALSE(second.state->error);
  EXPECT_EQ(logs->count("Skipping history fetch: user not authenticated", LogLevel::debug), 1);
  backend.hold(history, false);
  EXPECT_EQ(countRequests("GET", history), 1);
}

// The wheel shows the amount for 5 and 10 coins and "Rand." for 8 or for no amount, while the
// overlay gives the real number: 8 coins read "Rand." on the wheel and "+8" once won. A missing
// amount becomes "+0". Premium and Pro for two years share the wheel text "2 yrs" and are told
// apart only in the overlay.
TEST_F(CheckInDataTest, PrizeLabels) {
  const auto t = container->read(translationsProvider);
  struct Case {
    LotteryGiftType type;
    std::optional<std::int64_t> coins;
    const char* wheel;
    const char* overlay;
  };
  const std::vector<Case> cases = {
      {LotteryGiftType::coin, 5, "x5", "+5"},
      {LotteryGiftType::coin, 10, "x10", "+10"},
      {LotteryGiftType::coin, 8, "Rand.", "+8"},
      {LotteryGiftType::coin, std::nullopt, "Rand.", "+0"},
      {LotteryGiftType::premiumY1, std::nullopt, "1 yr", "Premium (1 year)"},
      {LotteryGiftType::premiumY2, std::nullopt, "2 yrs", "Premium (2 years)"},
      {LotteryGiftType::proY2, std::nullopt, "2 yrs", "Pro (2 years)"},
      {LotteryGiftType::lotteryD3, std::nullopt, "3 d", "Standard (3 days)"},
      {LotteryGiftType::lotteryD7, std::nullopt, "7 d", "Standard (7 days)"},
      {LotteryGiftType::lotteryM1, std::nullopt, "1 mo", "Standard (1 month)"},
  };
  for (const auto& c : cases) {
    const LotteryRewardModel prize{c.type, c.coins};
    SCOPED_TRACE(prize.toString().toStdString());
    EXPECT_EQ(prize.wheelLabel(*t), c.wheel);
    EXPECT_EQ(prize.rewardLabel(*t), c.overlay);
  }
}

}  // namespace
}  // namespace zorva::test
