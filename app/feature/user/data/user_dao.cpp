/*
 * Reads and writes the signed-in user's row and keeps its unread counter. Reads convert rows to
 * the user model, and writes stamp the row with the database's clock. The counter changes also
 * renew that stamp, so they restart the age that getCacheAge reports.
 */
#include "feature/user/data/user_dao.h"

#include <stdexcept>

#include "core/database/column_types.h"

namespace zorva {

UserModel UserDao::getUserModel() {
  auto rows = db_.select(db::usersTable(), db::SelectOptions().limitedTo(1));
  if (rows.empty()) throw std::logic_error("No user is stored");
  return UserModel::fromUser(rows.front());
}

Stream<UserModel> UserDao::watchUserModel() {
  // The query captures the database rather than this object, so the stream may outlive the DAO but
  // not the database.
  db::AppDatabase* database = &db_;
  return db_
      .watch<std::optional<UserModel>>({"users"},
                                       [database]() -> std::optional<UserModel> {
                                         auto rows = database->select(db::usersTable(),
                                                                      db::SelectOptions().limitedTo(1));
                                         // An empty table yields an empty optional, which the
                                         // where step must drop before map dereferences it.
                                         if (rows.empty()) return std::nullopt;
                                         return UserModel::fromUser(rows.front());
                                       })
      .where([](const std::optional<UserModel>& u) { return u.has_value(); })
      .map([](const std::optional<UserModel>& u) { return *u; });
}

void UserDao::saveUser(const UserModel& user) {
  db_.insertOnConflictUpdate(db::usersTable(), user.toCompanion(db_.now()));
}

void UserDao::replaceUser(const UserModel& user) {
  // Built before the delete, so a conversion that throws leaves the stored row in place.
  const auto companion = user.toCompanion(db_.now());
  db_.deleteWhere(db::usersTable());
  db_.insert(db::usersTable(), companion);
}

void UserDao::clearUser() { db_.deleteWhere(db::usersTable()); }

std::chrono::microseconds UserDao::getCacheAge() {
  auto rows = db_.select(db::usersTable(), db::SelectOptions().orderedBy("\"updated_at\" DESC").limitedTo(1));
  if (rows.empty()) throw std::logic_error("No user is stored");
  const qint64 ms = rows.front().updatedAt.msecsTo(db_.now());
  // Converts milliseconds to microseconds: an age of 1500 ms becomes 1,500,000. A stamp later than
  // now gives a negative age.
  return std::chrono::microseconds(ms * 1000);
}

void UserDao::changeUnreadCount(const char* expression) {
  // The expression is pasted into the SQL as it stands, so pass only fixed text, as the two
  // callers do. The time is bound as a parameter.
  const std::string sql = std::string("UPDATE \"users\" SET \"notification_unread_count\" = ") + expression +
                          ", \"updated_at\" = ? WHERE \"id\" = (SELECT \"id\" FROM \"users\" LIMIT 1)";
  // Zero changed rows means the subquery found no user.
  if (db_.execute(sql, {db::toUnixSeconds(db_.now())}) == 0) throw std::logic_error("No user is stored");
}

void UserDao::incrementUnreadCount() { changeUnreadCount("\"notification_unread_count\" + 1"); }

// The two-argument MAX stops at zero: 3 becomes 2, while 0 gives -1 and is stored as 0.
void UserDao::decrementUnreadCount() { changeUnreadCount("MAX(\"notification_unread_count\" - 1, 0)"); }

void UserDao::resetUnreadCount() {
  // There is no WHERE clause, so the reset covers every stored row.
  db_.execute("UPDATE \"users\" SET \"notification_unread_count\" = 0, \"updated_at\" = ?",
              {db::toUnixSeconds(db_.now())});
}

}  // namespace zorva
