#pragma once

#include <chrono>
#include <memory>

#include "core/database/app_database.h"
#include "feature/user/data/user_model.h"
#include "platform/stream/stream.h"

namespace zorva {

// The `users` table: in practice one row, the signed-in user.
class UserDao {
 public:
  explicit UserDao(db::AppDatabase& database) : db_(database) {}

  // Throws std::logic_error when no row is stored.
  UserModel getUserModel();
  // The stored user after every change; nothing while the table is empty.
  Stream<UserModel> watchUserModel();
  // Inserts, or updates the row with the same id.
  void saveUser(const UserModel& user);
  // Deletes every row, then inserts; callers wrap it in a transaction.
  void replaceUser(const UserModel& user);
  void clearUser();
  // Now minus the newest updated_at; throws when no row is stored.
  std::chrono::microseconds getCacheAge();
  // Each counter change is one statement, so concurrent changes never
  // overwrite each other. Throws when no row is stored.
  void incrementUnreadCount();
  void decrementUnreadCount();
  void resetUnreadCount();

 private:
  void changeUnreadCount(const char* expression);
  db::AppDatabase& db_;
};

}  // namespace zorva
