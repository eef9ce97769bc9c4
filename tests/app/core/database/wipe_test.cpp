/*
 * Checks that wiping user data is complete and all or nothing. Both tests first put one row into
 * each table, then run the wipe and compare row counts over the database's own list of table
 * names. The success case also checks what must survive, namely the schema version and the id
 * counters. The failure case makes one delete abort and expects each row to be back.
 */
#include "database_fixture.h"
#include "run_task.h"

namespace zorva::db::test {
namespace {

using Wipe = DatabaseTest;

// Plain SQL keeps the setup independent of the companions; columns left out must be nullable or
// have a default. A table added to the schema needs a line here as well, or the count of 1 checked
// by the tests fails.
void fillEveryTable(AppDatabase& db) {
  const char* inserts[] = {
      "INSERT INTO rule_groups (id, name) VALUES (1, 'g')",
      "INSERT INTO rules (id, group_id, name, enabled, outbound_tag) VALUES (1, 1, 'r', 1, 0)",
      "INSERT INTO nodes (id, name, city, country_code, country_name, subdivision, latitude, "
      "longitude, line_type, color, tags, user_available_score) VALUES (1, 'n', 'c', 'JP', 'Japan', "
      "'', '1', '2', 0, 0, '', 1)",
      "INSERT INTO devices (id, device_identifier, device_type, device_status, os_type, "
      "last_accessed_at) VALUES (1, 'd', 0, 0, 4, 0)",
      "INSERT INTO referrals (referred_id, referred_email, referrer_id, total_reward_month) VALUES "
      "(2, 'e', 1, 1)",
      "INSERT INTO referral_stats (id, total_count, total_months) VALUES (1, 1, 1)",
      "INSERT INTO users (id, created_at, has_received_signup_gift, email_address, language, "
      "payment_capability, premium_remaining_sec, premium_status, pro_remaining_sec, pro_status, "
      "refund_count, self_refer_code, standard_remaining_sec, standard_status, status, username, "
      "is_subscription_active, current_device_status, notification_unread_count) VALUES (1, 0, 0, "
      "'e', 'en', 0, 0, 'none', 0, 'none', 0, 'c', 0, 'none', 'activeFree', 'u', 0, 0, 0)",
      "INSERT INTO check_ins (id, beat_percent, current_consecutive_days, latest_coin_balance, "
      "max_consecutive_days, temp_lottery_balance, balance) VALUES (1, '0', 0, 0, 0, 0, 0)",
      "INSERT INTO notifications (id, user_id, content, notification_type, priority, is_read, "
      "created_at, updated_at) VALUES (1, 1, '{}', 0, 0, 0, 0, 0)",
      "INSERT INTO transactions (id, user_id, membership_type_name, membership_type_price_cents, "
      "price_cents, currency, payment_status, payment_provider, is_subscription, is_first_payment, "
      "refunded_amount_cents, created_at, updated_at) VALUES (1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
      "0)",
      "INSERT INTO membership_balance_changes (id, user_id, membership_type_name, line_type, "
      "source, duration_display, duration_seconds, created_at) VALUES (1, 1, 0, 0, 0, '', 0, 0)",
      "INSERT INTO pending_logs (client_timestamp_ms, device_identifier, level, log_type, message) "
      "VALUES (1, 'd', 0, 0, 'm')",
      "INSERT INTO tickets (id, user_id, issue_type, closed, created_at, updated_at) VALUES (1, 1, "
      "0, 0, 0, 0)",
      "INSERT INTO ticket_messages (id, ticket_id, content, sender_type, created_at) VALUES (1, 1, "
      "'c', 0, 0)",
      "INSERT INTO pagination_metadata (data_type, has_next, first_page_size) VALUES "
      "('notifications', 1, 50)",
      "INSERT INTO cached_server_configs (node_id, protocol, address, port, "
      "auth_payload_obfuscated, extra_config_json) VALUES (1, 'unsupported', 'a', 1, '', '{}')",
  };
  for (const char* sql : inserts) db.execute(sql);
}

TEST_F(Wipe, EmptiesEveryTableKeepsVersionAndAutoincrementCounters) {
  auto& db = database();
  fillEveryTable(db);
  // This guard gives the later check for zero its meaning: a table without a row would look wiped
  // even if the wipe had skipped it. ASSERT stops the test before the wipe in that case.
  for (const auto& t : AppDatabase::tableNames()) ASSERT_EQ(count(t), 1) << t;
  // Remembered before the wipe, because afterwards no row is left to tell how far the counter had
  // come.
  const std::int64_t lastLogId = db.select(pendingLogsTable())[0].id;

  zorva::test::runTask(db.clearAllUserData());

  for (const auto& t : AppDatabase::tableNames()) EXPECT_EQ(count(t), 0) << t;
  // The version lives in the database header, not in a table. If the wipe reset it, the next
  // opening could take the file for one with another schema.
  EXPECT_EQ(db.userVersion(), 4);
  db.execute(
      "INSERT INTO pending_logs (client_timestamp_ms, device_identifier, level, log_type, "
      "message) VALUES (1, 'd', 0, 0, 'm')");
  // Had the counter been cleared along with the rows, the new entry would get the first id again
  // and not exceed the old one.
  EXPECT_GT(db.select(pendingLogsTable())[0].id, lastLogId);
}

TEST_F(Wipe, FailureInTheLastDeleteChangesNothing) {
  auto& db = database();
  fillEveryTable(db);
  // A temporary trigger lives outside the file and makes the last delete fail.
  db.execute(
      "CREATE TEMP TRIGGER refuse BEFORE DELETE ON cached_server_configs BEGIN "
      "SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_THROW(zorva::test::runTask(db.clearAllUserData()), SQLite::Exception);
  for (const auto& t : AppDatabase::tableNames()) EXPECT_EQ(count(t), 1) << t;
  // The error path must also close the transaction, or later writes would silently join one that
  // never commits.
  EXPECT_FALSE(db.inTransaction());
}

}  // namespace
}  // namespace zorva::db::test
