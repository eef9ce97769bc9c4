/*
 * Exercises the generic table layer on real SQLite files. A companion carries the column values to
 * write, each present or absent, and goes through insert, update or insertOnConflictUpdate. The
 * result is checked from two sides: rawInt reads the integers as stored, while select turns rows
 * into typed records. Some checks skip the file and feed a MapRowReader or a hand-built descriptor
 * straight to the mapping and checking code. A write can be refused by the companion check, with
 * InvalidDataException, or by SQLite's own constraints, with SQLite::Exception.
 */
#include "database_fixture.h"

namespace zorva::db::test {
namespace {

using Machinery = DatabaseTest;

// Builds times on one fixed day in the machine's own zone; expected epoch seconds are derived
// through the same helper, so the tests do not depend on which zone that is.
QDateTime local(int h, int m, int s, int ms) {
  return QDateTime(QDate(2025, 3, 14), QTime(h, m, s, ms), Qt::LocalTime);
}

// Fills a row in which the nullable columns listed are set to a present null rather than left
// absent. The local_created_at column is not set here, so the insert has to supply it.
TransactionsCompanion fullTransaction(std::int64_t id) {
  TransactionsCompanion t;
  t.id = id;
  t.userId = std::int64_t{9};
  t.membershipTypeName = MembershipTypeName::otherPremiumY2;
  t.membershipTypePriceCents = std::int64_t{999};
  t.priceCents = std::int64_t{999};
  t.currency = Currency::usd;
  t.paymentStatus = PaymentStatus::paid;
  t.paymentProvider = PaymentProvider::stripe;
  t.isSubscription = true;
  t.isFirstPayment = false;
  t.providerTransactionId = std::optional<std::string>();
  t.providerSubscriptionId = std::optional<std::string>();
  t.membershipBalanceChangeId = std::optional<std::int64_t>();
  t.refundBalanceChangeId = std::optional<std::int64_t>();
  t.refundedAmountCents = std::int64_t{0};
  t.canceledAt = std::optional<QDateTime>();
  t.canceledReason = std::optional<CanceledReason>();
  t.paidAt = std::optional<QDateTime>();
  t.upgradedFromTransactionId = std::optional<std::int64_t>();
  t.upgradedToTransactionId = std::optional<std::int64_t>();
  // The 750 ms are there to be lost: the column keeps whole seconds, so this reads back as
  // 10:20:30.000.
  t.createdAt = local(10, 20, 30, 750);
  t.updatedAt = local(10, 20, 30, 0);
  return t;
}

std::int64_t rawInt(AppDatabase& db, const std::string& sql) {
  return db.connection().execAndGet(sql).getInt64();
}

TEST_F(Machinery, StoredFormsOfEachColumnKind) {
  auto& db = database();
  db.insert(transactionsTable(), fullTransaction(1));
  auto withReason = fullTransaction(2);
  // This reason is stored as 0, so rows 1 and 2 together show that a null reason and the
  // enumerator with value 0 stay distinct, both in the file and after reading.
  withReason.canceledReason = std::optional<CanceledReason>(CanceledReason::refunded);
  db.insert(transactionsTable(), withReason);

  struct Case {
    const char* sql;
    std::int64_t stored;
  };
  const std::int64_t seconds = local(10, 20, 30, 0).toSecsSinceEpoch();
  // Each query must yield one integer, so the null test is phrased as IS NULL, giving 1. The
  // local_created_at value is held only to a lower bound because the test does not set it.
  const Case cases[] = {
      {"SELECT created_at FROM transactions WHERE id = 1", seconds},  // fraction dropped
      {"SELECT membership_type_name FROM transactions WHERE id = 1", 34},
      {"SELECT currency FROM transactions WHERE id = 1", 0},
      {"SELECT is_subscription FROM transactions WHERE id = 1", 1},
      {"SELECT is_first_payment FROM transactions WHERE id = 1", 0},
      {"SELECT canceled_reason IS NULL FROM transactions WHERE id = 1", 1},
      {"SELECT canceled_reason FROM transactions WHERE id = 2", 0},
      {"SELECT local_created_at >= 1700000000 FROM transactions WHERE id = 1", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(rawInt(db, c.sql), c.stored) << c.sql;

  const auto rows = db.select(transactionsTable());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].createdAt, local(10, 20, 30, 0));
  EXPECT_EQ(rows[0].createdAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(rows[0].membershipTypeName, MembershipTypeName::otherPremiumY2);
  EXPECT_TRUE(rows[0].isSubscription);
  EXPECT_FALSE(rows[0].canceledReason.has_value());
  EXPECT_EQ(rows[1].canceledReason, CanceledReason::refunded);
  EXPECT_NE(rows[0].canceledReason, rows[1].canceledReason);
}

TEST_F(Machinery, ReadingConvertsOrFailsByKind) {
  auto& db = database();
  db.execute(
      "INSERT INTO devices (id, device_identifier, device_type, device_status, os_type, "
      "last_accessed_at) VALUES (1, 'x', 5, 1, 4, 0)");
  EXPECT_EQ(db.select(devicesTable())[0].deviceType, DeviceType::tv);

  // device_type 5 was just read as tv, so 6 is the first value past it; likewise os_type 4 is
  // accepted and 5 is not. SQLite sees plain integer columns, so the updates succeed and the
  // failure comes on reading.
  const char* outOfRange[] = {
      "UPDATE devices SET device_type = 6",
      "UPDATE devices SET os_type = 5",
      "UPDATE devices SET device_status = -1",
  };
  for (const char* update : outOfRange) {
    // Puts valid values back first. Without this the device_type of 6 from the first round would
    // remain, and the later rounds would throw whatever their own update did.
    db.execute("UPDATE devices SET device_type = 0, device_status = 0, os_type = 4");
    db.execute(update);
    EXPECT_THROW(db.select(devicesTable()), RangeError) << update;
  }
  // A NOT NULL column missing from the result.
  MapRowReader missing({{"id", std::int64_t{1}}});
  EXPECT_THROW(devicesTable().map(missing), NullValueError);
  // Booleans read any stored value other than 0 as true (the check keeps
  // them at 0 and 1 in the file).
  MapRowReader reader({{"data_type", std::string("k")},
                       {"has_next", std::int64_t{7}},
                       {"first_page_size", std::int64_t{50}},
                       {"updated_at", std::int64_t{0}}});
  EXPECT_TRUE(paginationMetadataTable().map(reader).hasNext);
  MapRowReader prefixed({{"p.data_type", std::string("k")},
                         {"p.has_next", std::int64_t{0}},
                         {"p.first_page_size", std::int64_t{50}},
                         {"p.updated_at", std::int64_t{1}}});
  // The prefix is joined to the column name with a dot, giving p.updated_at. The column counts
  // seconds, so a stored 1 becomes 1000 ms.
  EXPECT_EQ(paginationMetadataTable().map(prefixed, "p").updatedAt.toMSecsSinceEpoch(), 1000);
}

TEST_F(Machinery, IntegrityMessagesWordForWord) {
  // Holds the write as a function so that it runs inside the loop below, under its try block. An
  // empty message marks a case that must succeed.
  struct Case {
    std::string name;
    std::function<void()> write;
    std::string message;
  };
  auto& db = database();
  PendingLogsCompanion noMessage;
  noMessage.clientTimestampMs = std::int64_t{1};
  noMessage.level = Level::warn;
  noMessage.logType = LogType::app;
  PaginationMetadataCompanion nullFlag;
  nullFlag.dataType = std::string("referrals");
  nullFlag.firstPageSize = std::int64_t{50};
  ReferralStatsCompanion empty;
  const Case cases[] = {
      {"missing required values", [&] { db.insert(pendingLogsTable(), noMessage); },
       "Sorry, PendingLogsCompanion(id: Value.absent(), clientTimestampMs: Value(1), "
       "deviceIdentifier: Value.absent(), level: Value(Level.warn), logType: Value(LogType.app), "
       "message: Value.absent(), osInfo: Value.absent(), traceId: Value.absent(), userId: "
       "Value.absent(), retryCount: Value.absent(), createdAt: Value.absent(), lastAttemptAt: "
       "Value.absent()) cannot be used for that because: \n"
       "\u2022 deviceIdentifier: This value was required, but isn't present\n"
       "\u2022 message: This value was required, but isn't present\n"},
      {"text key required, rowid listed", [&] { db.insert(paginationMetadataTable(), nullFlag); },
       "Sorry, PaginationMetadataCompanion(dataType: Value(referrals), hasNext: Value.absent(), "
       "firstPageSize: Value(50), updatedAt: Value.absent(), rowid: Value.absent()) cannot be "
       "used for that because: \n"
       "\u2022 hasNext: This value was required, but isn't present\n"},
      {"nullable present but empty on an update passes",
       [&] {
         // A present null differs from an absent value, and last_attempt_at allows null, so the
         // check lets it through. No row has id 1, since the earlier insert was refused, so the
         // update changes nothing.
         PendingLogsCompanion change;
         change.message = std::string("m");
         change.lastAttemptAt = std::optional<QDateTime>();
         db.update(pendingLogsTable(), change, {"\"id\" = ?", {std::int64_t{1}}});
       },
       ""},
      {"order of problems follows the columns", [&] { db.insert(referralStatsTable(), empty); },
       "Sorry, ReferralStatsCompanion(id: Value.absent(), totalCount: Value.absent(), "
       "totalMonths: Value.absent(), updatedAt: Value.absent()) cannot be used for that "
       "because: \n"
       "\u2022 totalCount: This value was required, but isn't present\n"
       "\u2022 totalMonths: This value was required, but isn't present\n"},
  };
  for (const auto& c : cases) {
    if (c.message.empty()) {
      EXPECT_NO_THROW(c.write()) << c.name;
      continue;
    }
    try {
      c.write();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would return from the
      // test.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const InvalidDataException& e) {
      EXPECT_EQ(e.what(), c.message) << c.name;
    }
  }
  EXPECT_EQ(count("pending_logs"), 0);
  EXPECT_EQ(count("referral_stats"), 0);
}

TEST_F(Machinery, NotNullablePresentEmptyIsRefusedAlsoOnUpdate) {
  // A NOT NULL text column can only be empty through a raw change; the
  // check compares the value, so use a nullable field of a NOT NULL column
  // by hand via the generic row path.
  struct Change {
    Value<std::optional<std::string>> name;
  };
  ColumnSpec<RuleGroup, Change> c =
      column<RuleGroup, Change, std::optional<std::string>>("name", "name", nullptr, &Change::name);
  // The field type allows null, so the column is made non-nullable by hand once column() has built
  // it. This must happen before the descriptor is constructed, because the list passed to it holds
  // a copy.
  c.def.nullable = false;
  TableDescriptor<RuleGroup, Change> table("t", "T", "TCompanion", {c}, "name");
  // The value is present and holds null, so it breaks the nullability rule, not the missing-value
  // rule, and prints as Value(null) rather than Value.absent().
  Change change{std::optional<std::string>()};
  try {
    table.validateIntegrity(change, false);
    FAIL();
  } catch (const InvalidDataException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Sorry, TCompanion(name: Value(null)) cannot be used for that because: \n"
              "\u2022 name: This column is not nullable and doesn't have a default value. Null "
              "fields thus can't be inserted.\n");
  }
}

TEST_F(Machinery, SqliteConstraintsStillApply) {
  auto& db = database();
  // A missing enumeration column passes the check and fails in SQLite.
  DevicesCompanion noType;
  // The other required columns without a default are all filled, so device_type alone can trigger
  // the constraint.
  noType.id = std::int64_t{1};
  noType.deviceIdentifier = std::string("d");
  noType.deviceStatus = DeviceStatus::normal;
  noType.osType = OsType::windows;
  noType.lastAccessedAt = QDateTime::fromSecsSinceEpoch(5);
  try {
    db.insert(devicesTable(), noType);
    FAIL();
  } catch (const SQLite::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("NOT NULL constraint failed: devices.device_type"),
              std::string::npos);
  }
  // The boolean check refuses anything but 0 and 1.
  db.insert(transactionsTable(), fullTransaction(1));
  EXPECT_THROW(db.execute("UPDATE transactions SET is_subscription = ?", {std::int64_t{2}}),
               SQLite::Exception);
  // A plain insert of an existing key fails.
  EXPECT_THROW(db.insert(transactionsTable(), fullTransaction(1)), SQLite::Exception);
}

TEST_F(Machinery, UpdateAndUpsertWriteOnlyPresentColumns) {
  auto& db = database();
  // With no column present there is nothing to put after SET, which SQL does not allow; the call
  // has to return 0 instead of throwing.
  EXPECT_EQ(db.update(devicesTable(), DevicesCompanion(), {"1", {}}), 0);

  CheckInsCompanion summary;
  summary.id = std::int64_t{1};
  summary.beatPercent = std::string("80%");
  summary.currentConsecutiveDays = std::int64_t{1};
  summary.latestCoinBalance = std::int64_t{2};
  summary.maxConsecutiveDays = std::int64_t{3};
  summary.tempLotteryBalance = std::int64_t{4};
  summary.balance = std::int64_t{5};
  // The table is empty, so this first call acts as a plain insert, and the absent
  // available_watch_opportunities takes its column default of 3.
  db.insertOnConflictUpdate(checkInsTable(), summary);
  CheckIn first = db.selectSingle(checkInsTable(), SelectOptions());
  EXPECT_EQ(first.availableWatchOpportunities, 3);
  EXPECT_FALSE(first.checkInDates.has_value());

  CheckInsCompanion dates;
  dates.checkInDates = std::optional<std::string>("2025-01-05,2024-12-28");
  EXPECT_EQ(db.update(checkInsTable(), dates, {"\"id\" = ?", {std::int64_t{1}}}), 1);

  summary.balance = std::int64_t{50};
  summary.updatedAt = clock.now();
  // Id 1 now exists, so this takes the conflict path: the present columns are overwritten, balance
  // going from 5 to 50, while check_in_dates and created_at are absent from the companion and keep
  // their stored values.
  db.insertOnConflictUpdate(checkInsTable(), summary);
  const CheckIn second = db.selectSingle(checkInsTable(), SelectOptions());
  EXPECT_EQ(second.balance, 50);
  EXPECT_EQ(second.checkInDates, "2025-01-05,2024-12-28") << "absent column kept";
  EXPECT_EQ(second.createdAt, first.createdAt);
  EXPECT_EQ(count("check_ins"), 1);
}

TEST_F(Machinery, TextJsonAndEqualityOfRecords) {
  auto& db = database();
  db.insert(transactionsTable(), fullTransaction(3));
  const Transaction t = db.select(transactionsTable())[0];
  const auto json = t.toJson();
  // The JSON key differs from the field name for this column, and the enumerator below is written
  // as its stored number, 34.
  EXPECT_TRUE(json.contains("subscription"));
  EXPECT_FALSE(json.contains("isSubscription"));
  EXPECT_EQ(json["subscription"], true);
  EXPECT_EQ(json["membershipTypeName"], 34);
  EXPECT_TRUE(json["canceledReason"].is_null());
  EXPECT_EQ(json["createdAt"].get<std::int64_t>() % 1000, 0);
  EXPECT_EQ(json.begin().key(), "id");
  // rfind with start 0 can match only at position 0, making this a prefix test that leaves the
  // later fields out.
  EXPECT_EQ(t.toString().rfind("Transaction(id: 3, userId: 9, membershipTypeName: "
                               "MembershipTypeName.otherPremiumY2, ",
                               0),
            0u);

  Transaction other = t;
  other.localUpdatedAt = t.localUpdatedAt.addSecs(1);
  EXPECT_NE(t, other);
  EXPECT_NE(transactionsTable().hash(t), transactionsTable().hash(other));

  DevicesCompanion c;
  c.id = std::int64_t{4};
  c.deviceModel = std::optional<std::string>();
  EXPECT_EQ(c.toString(),
            "DevicesCompanion(id: Value(4), deviceIdentifier: Value.absent(), deviceType: "
            "Value.absent(), deviceStatus: Value.absent(), osType: Value.absent(), deviceModel: "
            "Value(null), deviceName: Value.absent(), bindedAt: Value.absent(), lastAccessedAt: "
            "Value.absent(), createdAt: Value.absent(), updatedAt: Value.absent())");
}

}  // namespace
}  // namespace zorva::db::test
