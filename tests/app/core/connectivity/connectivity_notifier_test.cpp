#include <gtest/gtest.h>

#include "core/connectivity/connectivity_notifier.h"
#include "run_task.h"

namespace zorva {
namespace {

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
  links->controller.add(LinkList{LinkKind::none});
  EXPECT_FALSE(notifier->isConnected());
  links->controller.add(LinkList{});
  EXPECT_FALSE(notifier->isConnected());
  links->controller.add(LinkList{LinkKind::ethernet});
  EXPECT_TRUE(notifier->isConnected());
  EXPECT_FALSE(notifier->hasVpn());
}

TEST(ConnectivityNotifierTest, AFailedFirstCheckStaysOnline) {
  auto links = std::make_shared<ScriptedLinks>();
  links->fail = true;
  ProviderContainer c({networkLinkMonitorProvider.overrideWithValue(links)});
  EXPECT_THROW(test::runTask(readFuture(c, connectivityNotifierProvider)), std::runtime_error);
  auto notifier = c.read(connectivityNotifierProvider.notifier());
  EXPECT_TRUE(notifier->isConnected());
  EXPECT_FALSE(notifier->hasVpn());
}

}  // namespace
}  // namespace zorva
