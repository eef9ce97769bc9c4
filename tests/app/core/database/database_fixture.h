/*
 * Supplies the shared test base: database() builds one AppDatabase on first use, on a file in the
 * test's own temporary folder, and reopen() drops it so that the next database() call builds a new
 * one on the same path.
 */
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "platform/time/fake_clock.h"

namespace zorva::db::test {

// A database file in a fresh temporary folder, on a fake clock.
class DatabaseTest : public ::testing::Test {
 protected:
  std::string filePath(const std::string& name = "qelt_client.sqlite") const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
  }
  AppDatabase& database() {
    if (!db_) db_ = std::make_unique<AppDatabase>(filePath(), clock);
    return *db_;
  }
  void reopen() { db_.reset(); }

  std::int64_t count(const std::string& table) {
    SQLite::Statement s(database().connection(), "SELECT COUNT(*) FROM \"" + table + "\"");
    s.executeStep();
    return s.getColumn(0).getInt64();
  }

  // The folder and clock are declared before db_, so they are destroyed after the database that
  // uses them.
  QTemporaryDir dir;
  FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'735'000'000'000)};

 private:
  std::unique_ptr<AppDatabase> db_;
};

}  // namespace zorva::db::test
