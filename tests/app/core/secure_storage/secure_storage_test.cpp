#include <gtest/gtest.h>

#include <QUuid>

#include "background_task.h"
#include "core/secure_storage/keychain_job.h"
#include "core/secure_storage/secure_storage.h"
#include "run_task.h"

namespace zorva {
namespace {

void exerciseStore(ISecureStorage& s, const QString& key) {
  EXPECT_EQ(test::runTask(s.read(key)), std::nullopt);
  test::runTask(s.write(key, "first"));
  test::runTask(s.write(key, "second"));
  EXPECT_EQ(test::runTask(s.read(key)), QString("second"));
  test::runTask(s.remove(key));
  EXPECT_EQ(test::runTask(s.read(key)), std::nullopt);
  test::runTask(s.remove(key));  // removing twice is fine
}

TEST(SecureStorageTest, InMemory) {
  InMemorySecureStorage s;
  exerciseStore(s, "accessToken");
}

// Runs against the session's Secret Service (./dev test starts an unlocked keyring).
TEST(SecureStorageTest, PlatformKeychain) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no D-Bus session";
  SecureStorage s(SecureStoreOptions{"ZorvaVPN-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces)});
  exerciseStore(s, "refreshToken");
}

// A job that finishes inside start(), as a store that fails at once does.
struct ImmediateJob : QObject {
  void start() { setObjectName("finished"); }
};

TEST(SecureStorageTest, AJobFinishedInsideStartIsNotMissed) {
  ImmediateJob job;
  test::Running<bool> wait([](ImmediateJob* j) -> QCoro::Task<bool> {
    co_await startAndWaitForFinish(j, &QObject::objectNameChanged);
    co_return true;
  }(&job));
  EXPECT_TRUE(wait.waitDone(1000));
}

}  // namespace
}  // namespace zorva
