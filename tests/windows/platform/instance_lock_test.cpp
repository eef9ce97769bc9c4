// The single-instance mutex and the hand-off name, with a second process.
#include <windows.h>

#include <gmock/gmock.h>

#include "instance_lock.h"
#include "platform_child.h"

using zorva::runner::InstanceLock;

namespace {

bool mutexExists() {
  // Opens and never creates, because a create call would itself bring the mutex into being. The
  // handle is closed at once since a mutex lives as long as one handle to it is open.
  HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\ZorvaVPN.SingleInstance");
  if (h == nullptr) return false;
  CloseHandle(h);
  return true;
}

TEST(InstanceLockTest, SecondProcessFindsTheFirstUntilItReleases) {
  // The test needs a session in which no other process holds the lock.
  ASSERT_FALSE(mutexExists());
  EXPECT_EQ(runChild(L"try-lock", L"").exit_code, 0u);  // the child's lock ended with it
  {
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
    EXPECT_TRUE(mutexExists());
    EXPECT_EQ(runChild(L"try-lock", L"").exit_code, 10u);  // AlreadyRunning
    InstanceLock second;
    // The refusal also holds for a second object within one process.
    EXPECT_EQ(second.acquire(), InstanceLock::Result::AlreadyRunning);
  }
  // Both objects are gone here, so the refused one must not have kept a handle either.
  EXPECT_FALSE(mutexExists());
  EXPECT_EQ(runChild(L"try-lock", L"").exit_code, 0u);
}

TEST(InstanceLockTest, ReleaseEndsOwnershipAndAcquireWorksAgain) {
  InstanceLock lock;
  ASSERT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
  lock.release();
  EXPECT_FALSE(mutexExists());
  lock.release();  // twice is harmless
  EXPECT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
}

TEST(InstanceLockTest, HandOffNameCarriesTheSession) {
  DWORD session = 99;
  ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
  // In session 1 the name is "ZorvaVPN.SingleInstance.1".
  EXPECT_EQ(zorva::runner::handOffServerName(), "ZorvaVPN.SingleInstance." + std::to_string(session));
}

}  // namespace
