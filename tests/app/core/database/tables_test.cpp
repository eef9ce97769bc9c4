/*
 * Writes rows through companion objects and reads them back as typed rows, to pin how the tables
 * store times, enums, nulls, keys and defaults. A companion field that is set is written, even
 * when it holds an empty optional, while an unset one is left out of the statement. Raw SQL checks
 * sit beside the typed reads where the stored number matters and not just the round trip. Expected
 * times come from the fixture's clock, so the checks need it to stand still within a test.
 */
#include "database_fixture.h"

namespace zorva::db::test {
namespace {

using Tables = DatabaseTest;

// Model and name are set to empty optionals, which writes NULL on purpose. The update time is left
// unset, so the insert does not mention it.
DevicesCompanion device(std::int64_t id, std::optional<QDateTime> bindedAt) {
  DevicesCompanion d;
  d.id = id;
  d.deviceIdentifier = "dev-" + std::to_string(id);
  d.deviceType = DeviceType::desktop;
  d.deviceStatus = DeviceStatus::quotaExceeded;
  d.osType = OsType::windows;
  d.deviceModel = std::optional<std::string>();
  d.deviceName = std::optional<std::string>();
  d.bindedAt = bindedAt;
  d.lastAccessedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
  return d;
}

TEST_F(Tables, DevicesStoreIndexesAndListNewestBindingFirst) {
  auto& db = database();
  // Ids 1 and 3 are bound at 9:00 and 10:00 and id 2 not at all. The insert order 1, 2, 3 differs
  // from the expected 3, 1, 2, so only a working sort passes.
  const QDateTime nine(QDate(2025, 1, 1), QTime(9, 0), Qt::LocalTime);
  db.transaction([&] {
    db.insert(devicesTable(), device(1, nine));
    db.insert(devicesTable(), device(2, std::nullopt));
    db.insert(devicesTable(), device(3, nine.addSecs(3600)));
  });
  // SQLite treats NULL as smaller than any value, so a descending sort puts the unbound device at
  // the end without a special clause.
  const auto rows = db.select(devicesTable(), SelectOptions().orderedBy("\"binded_at\" DESC"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, 3);
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_EQ(rows[2].id, 2) << "NULL binding comes last";
  EXPECT_FALSE(rows[0].deviceModel || rows[0].deviceName);
  // Reads the raw columns to fix the numbers behind the enums: windows as 4 and desktop as 0 give
  // 4 * 10 + 0 = 40. Renumbering either enum would misread databases already on disk, and a typed
  // round trip alone would not notice.
  EXPECT_EQ(
      db.connection().execAndGet("SELECT os_type * 10 + device_type FROM devices WHERE id = 1").getInt(), 40);

  // A rename changes only the name and the update time.
  DevicesCompanion rename;
  rename.deviceName = std::optional<std::string>("Office PC");
  rename.updatedAt = clock.now();
  db.update(devicesTable(), rename, {"\"id\" = ?", {std::int64_t{1}}});
  const Device renamed = db.selectSingle(devicesTable(), SelectOptions::filtered({"id = 1", {}}));
  // Starts from the row as read before the rename (rows[1] is id 1), so comparing whole objects
  // also catches a change to a column the update should not touch.
  Device expected = rows[1];
  expected.deviceName = "Office PC";
  // Times are kept in whole seconds. The expected value takes the same trip through seconds, or a
  // fraction in the clock's time would break the equality.
  expected.updatedAt = fromUnixSeconds(toUnixSeconds(clock.now()));
  EXPECT_EQ(renamed, expected);
}

TEST_F(Tables, UnorderedSelectsFollowTheIntegerKey) {
  auto& db = database();
  // Inserted as 5, -1, 2 and expected back as -1, 2, 5 without an ORDER BY. An integer primary key
  // is SQLite's row id, and a plain scan walks the table in that order, negative ids first.
  for (std::int64_t id : {5, -1, 2}) {
    NodesCompanion n;
    n.id = id;
    n.name = std::string("n");
    n.city = std::string("c");
    n.countryCode = std::string("JP");
    n.countryName = std::string("Japan");
    n.subdivision = std::string("");
    n.latitude = std::string("35.6");
    n.longitude = std::string("139.7");
    n.lineType = LineType::premium;
    n.color = NodeStatusColor::yellow;
    // Only id 5 carries tags, so finding them at index 2 also proves that this row sorted last.
    n.tags = std::string(id == 5 ? "netflix,relay" : "");
    n.userAvailableScore = std::int64_t{1};
    n.createdAt = clock.now();
    n.updatedAt = clock.now();
    db.insert(nodesTable(), n);
  }
  const auto nodes = db.select(nodesTable());
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].id, -1);
  EXPECT_EQ(nodes[2].tags, "netflix,relay");
  EXPECT_EQ(nodes[0].tags, "");
  EXPECT_EQ(nodes[0].lineType, LineType::premium);
  EXPECT_EQ(nodes[0].color, NodeStatusColor::yellow);
  EXPECT_EQ(db.connection().execAndGet("SELECT line_type + color FROM nodes WHERE id = 2").getInt(), 4);

  // A store that fails part-way leaves the previous rows.
  CachedServerConfigsCompanion config;
  config.nodeId = std::int64_t{2};
  config.protocol = std::string("unsupported");
  config.address = std::string("a");
  config.port = std::int64_t{443};
  config.authPayloadObfuscated = std::string("");
  config.extraConfigJson = std::string("{}");
  config.remoteDns = std::optional<std::string>();
  db.insert(cachedServerConfigsTable(), config);
  // The delete and the first insert succeed; the second insert repeats the same row and breaks its
  // uniqueness. The exception must undo the delete as well, so the row stored before the
  // transaction is still there afterwards.
  EXPECT_THROW(db.transaction([&] {
    db.deleteWhere(cachedServerConfigsTable());
    db.insert(cachedServerConfigsTable(), config);
    db.insert(cachedServerConfigsTable(), config);
  }),
               SQLite::Exception);
  const auto configs = db.select(cachedServerConfigsTable());
  ASSERT_EQ(configs.size(), 1u);
  // One column was written as an explicit NULL and the other never mentioned; both read back as
  // empty.
  EXPECT_FALSE(configs[0].remoteDns || configs[0].hostsJson);
}

TEST_F(Tables, ReferralIdsAreNeverReusedAndStatsKeepOneRow) {
  auto& db = database();
  // Replaces all referrals in one transaction and returns the ids the database chose. No id is set
  // on the companion, and the unordered select lists them in rising order.
  auto store = [&] {
    db.transaction([&] {
      db.deleteWhere(referralsTable());
      for (int i = 0; i < 3; ++i) {
        ReferralsCompanion r;
        r.referredId = std::int64_t{100 + i};
        r.referredEmail = std::string("a@b.c");
        r.referrerId = std::int64_t{1};
        r.totalRewardMonth = std::int64_t{1};
        r.avatarPath = std::optional<std::string>();
        r.updatedAt = clock.now();
        db.insert(referralsTable(), r);
      }
    });
    std::vector<std::int64_t> ids;
    for (const auto& r : db.select(referralsTable())) ids.push_back(r.id);
    return ids;
  };
  EXPECT_EQ(store(), (std::vector<std::int64_t>{1, 2, 3}));
  // Emptying the table does not restart the numbering: three rows took 1 to 3, so the next three
  // get 4 to 6. A plain row id without AUTOINCREMENT would begin at 1 again.
  EXPECT_EQ(store(), (std::vector<std::int64_t>{4, 5, 6}));
  db.clearAllUserDataNow();
  // The wipe leaves the counter alone too, so numbering goes on at 7.
  EXPECT_EQ(store(), (std::vector<std::int64_t>{7, 8, 9}));
  EXPECT_FALSE(db.select(referralsTable())[0].avatarPath);

  // The first pass inserts id 1 with total 2; the second meets the same id and updates that row to
  // total 5 instead of failing or adding a row.
  for (std::int64_t total : {2, 5}) {
    ReferralStatsCompanion s;
    s.id = std::int64_t{1};
    s.totalCount = total;
    s.totalMonths = total * 2;
    s.updatedAt = clock.now();
    db.insertOnConflictUpdate(referralStatsTable(), s);
  }
  const auto stats = db.select(referralStatsTable());
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].id, 1);
  EXPECT_EQ(stats[0].totalCount, 5);
}

TEST_F(Tables, OptionalTextsEnumsAndBooleansOfTheRemainingTables) {
  auto& db = database();
  TicketsCompanion ticket;
  ticket.id = std::int64_t{7};
  ticket.userId = std::int64_t{1};
  ticket.issueType = IssueType::others;
  ticket.closed = false;
  ticket.createdFromApp = std::optional<bool>();
  ticket.createdAt = clock.now();
  ticket.updatedAt = clock.now();
  db.insert(ticketsTable(), ticket);

  TicketMessagesCompanion message;
  // A negative id taken from the clock must survive storage unchanged, which needs the full 64
  // bits for a count of milliseconds.
  message.id = -clock.now().toMSecsSinceEpoch();
  message.ticketId = std::int64_t{7};
  message.content = std::string("hello \"there\"");
  // An empty text and a missing one are different values: images must come back as "" and the
  // attachments below as no value.
  message.images = std::optional<std::string>("");
  message.logAttachments = std::optional<std::string>();
  message.senderType = SenderType::user;
  message.localStatus = std::optional<TicketMessageLocalStatus>(TicketMessageLocalStatus::sending);
  message.createdAt = clock.now();
  db.insert(ticketMessagesTable(), message);

  // Foreign keys are not enforced: the message outlives its ticket.
  db.deleteWhere(ticketsTable());
  const auto messages = db.select(ticketMessagesTable());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].id, -clock.now().toMSecsSinceEpoch());
  EXPECT_EQ(messages[0].images, std::optional<std::string>(""));
  EXPECT_FALSE(messages[0].logAttachments);
  EXPECT_EQ(messages[0].localStatus, TicketMessageLocalStatus::sending);
  // JSON carries the enum as its number, not its name; sending is 0.
  EXPECT_EQ(messages[0].toJson()["localStatus"], 0);

  db.execute("INSERT INTO rule_groups (id, name) VALUES (1, 'g')");
  // Names only the five required columns, so the eight optional filters checked below stay NULL.
  db.execute("INSERT INTO rules (id, group_id, name, enabled, outbound_tag) VALUES (1, 1, 'r', 1, 3)");
  db.deleteWhere(ruleGroupsTable());
  const auto rules = db.select(rulesTable());
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_TRUE(rules[0].enabled);
  EXPECT_FALSE(rules[0].domain || rules[0].ip || rules[0].port || rules[0].source || rules[0].sourcePort ||
               rules[0].network || rules[0].protocol || rules[0].processName);
  Rule other = rules[0];
  // Changing one optional field must make two rules unequal, so equality has to cover processName.
  other.processName = "x.exe";
  EXPECT_NE(other, rules[0]);
  // rfind with start position 0 can match only at index 0, which makes this a check of the prefix;
  // the fields after enabled are left open.
  EXPECT_EQ(rules[0].toString().rfind("Rule(id: 1, groupId: 1, name: r, enabled: true, ", 0), 0u);

  NotificationsCompanion n;
  n.id = std::int64_t{1};
  n.userId = std::int64_t{1};
  n.content = std::string(R"({"zhHans":"a","en":"b","zhHant":"c","ru":"d"})");
  n.notificationType = std::int64_t{12};
  n.priority = std::int64_t{3};
  n.isRead = false;
  n.readAt = std::optional<QDateTime>();
  n.ticketId = std::optional<std::int64_t>();
  n.createdAt = clock.now();
  n.updatedAt = clock.now();
  db.insert(notificationsTable(), n);
  const Notification stored = db.select(notificationsTable())[0];
  EXPECT_EQ(stored.notificationType, 12);
  EXPECT_FALSE(stored.isRead || stored.readAt || stored.ticketId);
}

}  // namespace
}  // namespace zorva::db::test
