/*
 * Checks that connectivity is reported as online until the link monitor says otherwise, and that
 * the real monitor scans adapters off the calling thread. A scripted monitor holds back its first
 * answer, fails it, or pushes later changes through a stream, while the tests ask the notifier for
 * its verdict. The provider is read before the notifier is questioned, because that read starts
 * the first check.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>

#include "core/connectivity/connectivity_notifier.h"
#include "run_task.h"

namespace zorva {
namespace {

// The first answer stays pending until the test completes it, which makes the loading state
// observable; fail is looked at before that wait, so a failing check needs no completion.
class ScriptedLinks : public NetworkLinkMonitor {
 public:
  QCoro::Task<LinkList> check() override {
    if (fail) throw std::runtime_error("no monitor");
    co_await answer.wait();
    LinkList l = first;
    co_return l;
  }
  Stream<LinkList> changes() override { return controller.stream(); }
  bool fail = false;
  LinkList first;
  Completer<void> answer;
  StreamController<LinkList> controller;
};

TEST(ConnectivityNotifierTest, FailsOpenAndFollowsChanges) {
  auto links = std::make_shared<ScriptedLinks>();
  links->first = {LinkKind::wifi, LinkKind::vpn};
  ProviderContainer c({networkLinkMonitorProvider.overrideWithValue(links)});
  c.read(connectivityNotifierProvider);
  auto notifier = c.read(connectivityNotifierProvider.notifier());
  EXPECT_TRUE(notifier->isConnected());  // loading counts as online
  EXPECT_FALSE(notifier->hasVpn());
  links->answer.complete();
  test::runTask(readFuture(c, connectivityNotifierProvider));
  EXPECT_TRUE(notifier->isConnected());
  EXPECT_TRUE(notifier->hasVpn());
  // A list holding only "none" and an empty list both count as offline.
  links->controller.add(LinkList{LinkKind::none});
  EXPECT_FALSE(notifier->isConnected());
  links->controller.add(LinkList{});
  EXPECT_FALSE(notifier->isConnected());
  links->controller.add(LinkList{LinkKind::ethernet});
  EXPECT_TRUE(notifier->isConnected());
  EXPECT_FALSE(notifier->hasVpn());
}

// The error still reaches whoever awaits the provider, but the notifier itself goes on reporting
// online, as it does while loading.
TEST(ConnectivityNotifierTest, AFailedFirstCheckStaysOnline) {
  auto links = std::make_shared<ScriptedLinks>();
  links->fail = true;
  ProviderContainer c({networkLinkMonitorProvider.overrideWithValue(links)});
  EXPECT_THROW(test::runTask(readFuture(c, connectivityNotifierProvider)), std::runtime_error);
  auto notifier = c.read(connectivityNotifierProvider.notifier());
  EXPECT_TRUE(notifier->isConnected());
  EXPECT_FALSE(notifier->hasVpn());
}

// The adapter scan asks the operating system for every adapter: it must not
// run on the UI thread.
TEST(ConnectivityNotifierTest, ThePlatformMonitorScansAdaptersOnAWorker) {
  // Shared and atomic because the scan stores its thread from a worker and the test reads it
  // afterwards.
  auto scannedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
  // Returning true from the scan makes the monitor report a VPN link, which it must place after
  // the physical medium.
  auto monitor = platformNetworkLinkMonitor([scannedOn] {
    scannedOn->store(QThread::currentThread());
    return true;
  });
  const LinkList links = test::runTask(monitor->check());
  EXPECT_TRUE(links.contains(LinkKind::vpn));
  EXPECT_FALSE(links.isEmpty() || links.first() == LinkKind::vpn);  // the medium comes first
  // Without this check a scan that never ran would leave null, which also differs from the current
  // thread and would pass below.
  ASSERT_NE(scannedOn->load(), nullptr);
  EXPECT_NE(scannedOn->load(), QThread::currentThread());
}

}  // namespace
}  // namespace zorva
