/*
 * Gives node tests a ready environment: a running fake backend, a temporary directory for database
 * and preferences, in-memory storage, a fake clock and a provider container that uses them. SetUp
 * starts the backend before it builds the container, because the container needs the backend's
 * address. TearDown lets background work finish before the container goes. Two helpers collect log
 * records and turn a thrown failure into a value.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include <gtest/gtest.h>

#include "core/app_info/app_info.h"
#include "core/database/app_database_provider.h"
#include "core/error/failure.h"
#include "core/logger/logger.h"
#include "core/network/network_settings.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/secure_storage/secure_storage.h"
#include "fake_backend.h"
#include "platform/async/microtask.h"
#include "platform/state/async_providers.h"
#include "platform/time/fake_clock.h"
#include "background_task.h"
#include "fixed_app_info.h"
#include "run_task.h"

namespace zorva::test {

// Keeps every log record of the test.
class CapturingPrinter : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  // Counts records, not occurrences: a message that contains the needle twice adds one.
  int count(const QString& needle) const {
    int n = 0;
    for (const auto& r : records) n += r.message.contains(needle) ? 1 : 0;
    return n;
  }
  std::vector<LogRecord> records;
};


// The failure a task threw, or null.
template <typename T>
std::shared_ptr<const Failure> failureOf(QCoro::Task<T> task) {
  // The task's result is dropped. Only FailureException is turned into a value; other exceptions
  // pass through and fail the test.
  try {
    runTask(std::move(task));
  } catch (const FailureException& e) {
    return e.failure();
  }
  return nullptr;
}

// The fake backend, a temporary database and preferences file, in-memory
// secure storage and a container wired to them.
class NodeBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // backend that did not start.
    ASSERT_TRUE(backend.start());
    backend.reset();
    setLinesMode("normal");
    logs = std::make_shared<CapturingPrinter>();
    Logger::setPrinter(logs, LogLevel::all);
    makeContainer();
  }

  // Work started behind an answer (background refreshes) ends with the test,
  // before the backend and the clock go.
  void TearDown() override {
    // The condition is never true, so this pumps for the whole limit and gives background work
    // time to end.
    pumpUntil([] { return false; }, 200);
    container.reset();
    settle();
  }

  // Can be called again within a test: files, storage and clock are members that stay, so the new
  // container finds what the earlier one stored.
  void makeContainer(std::vector<ProviderOverride> extra = {}) {
    const QString prefs = dir.filePath("preferences.json");
    const QString dbPath = dir.filePath("db.sqlite");
    std::vector<ProviderOverride> overrides = {
        appInfoProvider.overrideWith([] { return std::make_shared<FixedAppInfo>(); }),
        networkSettingsProvider.overrideWithValue(NetworkSettings{backend.baseUrl(), QString(64, 'a'), {}}),
        networkClockProvider.overrideWithValue(&clock),
        secureStorageProvider.overrideWithValue(std::static_pointer_cast<ISecureStorage>(storage)),
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        db::databaseFilePathProvider.overrideWith([dbPath](Ref) { return dbPath; }),
    };
    for (auto& o : extra) overrides.push_back(std::move(o));
    // The old container must be gone before the new one exists, as both use the same database and
    // preferences files. Assignment alone would build the new one first.
    container.reset();
    container = std::make_unique<ProviderContainer>(std::move(overrides));
    // Waits for both asynchronous providers, so they are loaded before the test body begins.
    runTask(readFuture(*container, appInfoProvider));
    runTask(readFuture(*container, sharedPreferencesProvider));
  }

  void setLinesMode(const std::string& mode) { backend.postControl("/__control/lines", {{"mode", mode}}); }
  std::size_t linesRequests() const {
    std::size_t n = 0;
    for (const auto& r : backend.requests()) n += r["path"] == "/api/v1/public/lines" ? 1 : 0;
    return n;
  }

  // Members are destroyed in reverse order, so the container goes before the clock, whose plain
  // address it was given, and before the directory with its files.
  QTemporaryDir dir;
  FakeBackend backend;
  FakeClock clock;
  std::shared_ptr<InMemorySecureStorage> storage = std::make_shared<InMemorySecureStorage>();
  std::shared_ptr<CapturingPrinter> logs;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
