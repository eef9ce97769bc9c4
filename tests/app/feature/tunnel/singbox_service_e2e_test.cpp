// The tunnel facade through the real trelis library to the fake service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "feature/tunnel/data/desktop_singbox_service.h"
#include "feature/tunnel/data/leaf_config_source.h"
#include "leaf_service_process.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::LeafServiceProcess;
using test::waitUntil;

// The text holds what a careless conversion would damage: a two-byte UTF-8 letter, backslashes,
// spaces in a path and a second equals sign inside a value. The tests compare it with the received
// bytes.
const QString kPreferred = QString::fromUtf8(
    "[General]\nlog-level = info\nlogoutput = console\nmode = smart\ncountry = cn\n\n[Env]\n"
    "ASSET_LOCATION = C:\\Program Files\\Zorva\\caf\xc3\xa9\nAUTO_DOWNLOAD = false\n\n[Proxy]\n"
    "MySS2022 = ss, 203.0.113.7, 8388, encrypt-method=2022-blake3-aes-128-gcm, password=p=w, mux=true\n");
// Differs from the preferred text in its mode and in having no [Env] section, so the received
// bytes show which of the two was sent.
const QString kFallback = QString::fromUtf8(
    "[General]\nlog-level = info\nlogoutput = console\nmode = proxy\ncountry = cn\n\n[Proxy]\n"
    "MySS2022 = ss, 203.0.113.7, 8388, encrypt-method=2022-blake3-aes-128-gcm, password=p=w, mux=true\n");

// Ignores the cache flag; the fallback flag alone picks the text.
QCoro::Task<QString> fixedConfig(Ref, bool, bool fallback) { co_return fallback ? kFallback : kPreferred; }

class SingboxServiceEndToEndTest : public ::testing::Test {
 protected:
  // Replaces just the source of the configuration, so the service, its bridge and the library are
  // the real ones. The listeners write to members, which all exist by the time the constructor
  // body runs.
  SingboxServiceEndToEndTest()
      : container(std::vector<ProviderOverride>{
            leafConfigSourceProvider.overrideWithValue(LeafConfigSource(fixedConfig))}) {
    service = std::static_pointer_cast<DesktopSingboxService>(container.read(singboxServiceProvider));
    statusSub = service->watchStatus().listen([this](const CoreStatus& s) { statuses.push_back(s); });
    logSub = service->watchLogs().listen([this](const QStringList& l) { logs = l; });
    alertSub = service->watchAlerts().listen([this](const ServiceAlert& a) { alerts << a->toString(); });
  }
  // The listeners capture this, so they are cancelled before the members they write to are
  // destroyed.
  ~SingboxServiceEndToEndTest() override {
    statusSub.cancel();
    logSub.cancel();
    alertSub.cancel();
    // Leaves the session to the library, as a quitting program does.
    test::settle();
  }

  Result<Unit> run(QCoro::Task<Result<Unit>> task) { return test::runTask(std::move(task)); }

  // Declared first and so destroyed last: the service and its container are gone before the
  // process object is.
  LeafServiceProcess leaf;
  ProviderContainer container;
  std::shared_ptr<DesktopSingboxService> service;
  std::vector<CoreStatus> statuses;
  QStringList logs;
  QStringList alerts;
  Subscription statusSub;
  Subscription logSub;
  Subscription alertSub;
};

TEST_F(SingboxServiceEndToEndTest, StartSendsTheTextByteForByteAndEventsReachTheState) {
  ASSERT_TRUE(leaf.start());
  // The connection is made in the background, so the test waits for the first status before it
  // asks for a client.
  ASSERT_TRUE(waitUntil([&] { return !statuses.empty(); }));
  EXPECT_EQ(statuses.back(), CoreStatus::disconnected);
  ASSERT_TRUE(service->hasClient());

  ASSERT_TRUE(run(service->start()).isSuccess());
  // Events arrive apart from the reply to the command, so a finished start does not mean that its
  // log line is already here.
  ASSERT_TRUE(waitUntil([&] { return logs.contains("[INFO] tunnel core started"); }));
  EXPECT_EQ(statuses.back(), CoreStatus::connected);
  // One configuration means that the preferred text was accepted and no fallback was sent.
  ASSERT_EQ(leaf.configs().size(), 1);
  EXPECT_EQ(leaf.configs().at(0), kPreferred.toUtf8());

  ASSERT_TRUE(run(service->switchNode()).isSuccess());
  ASSERT_TRUE(waitUntil([&] { return logs.contains("[INFO] tunnel core reloaded"); }));
  ASSERT_TRUE(run(service->stop()).isSuccess());
  ASSERT_TRUE(waitUntil([&] { return statuses.back() == CoreStatus::disconnected; }));
  EXPECT_EQ(leaf.countFrames("start"), 1);
  // switchNode reaches the service as a reload, which is why the start count stays at one.
  EXPECT_EQ(leaf.countFrames("reload"), 1);
  EXPECT_EQ(leaf.countFrames("stop"), 1);
  EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(SingboxServiceEndToEndTest, RefusedWindowsConfigurationFallsBackOnce) {
  // The scripted error answers both start requests, so the fallback is refused too and the command
  // ends in an error.
  ASSERT_TRUE(
      leaf.start({"--on", "start=error:invalid_request:Windows service configuration is not allowed"}));
  const Result<Unit> r = run(service->start());
  ASSERT_TRUE(r.isError());
  EXPECT_THAT(r.failure().toString().toStdString(),
              ::testing::HasSubstr("Windows service configuration is not allowed"));
  // Two frames and two texts, preferred then fallback, show one retry and no more.
  EXPECT_EQ(leaf.countFrames("start"), 2);
  ASSERT_EQ(leaf.configs().size(), 2);
  EXPECT_EQ(leaf.configs().at(0), kPreferred.toUtf8());
  EXPECT_EQ(leaf.configs().at(1), kFallback.toUtf8());
}

TEST_F(SingboxServiceEndToEndTest, AServiceThatDiesIsReconnectedWithBackOff) {
  ASSERT_TRUE(leaf.start());
  ASSERT_TRUE(run(service->start()).isSuccess());
  ASSERT_TRUE(waitUntil([&] { return statuses.back() == CoreStatus::connected; }));

  leaf.kill();
  // The loss is noticed through the broken connection, with no command sent in between.
  ASSERT_TRUE(waitUntil([&] { return !service->hasClient(); }));
  EXPECT_EQ(statuses.back(), CoreStatus::disconnected);
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_THAT(alerts.at(0).toStdString(),
              ::testing::StartsWith("ServiceAlertFailure.startServiceFailed(message: "));
  EXPECT_TRUE(service->isReconnecting());

  ASSERT_TRUE(leaf.start());
  // The explicit limit leaves room for the back-off, whose waits double from 250 ms up to 10 s
  // while the new process comes up.
  ASSERT_TRUE(waitUntil([&] { return service->hasClient(); }, 15000));
  EXPECT_FALSE(service->isReconnecting());
  // Reconnecting does not start the tunnel again, so the test sends a start of its own.
  ASSERT_TRUE(run(service->start()).isSuccess());
  ASSERT_TRUE(waitUntil([&] { return statuses.back() == CoreStatus::connected; }));
  // The process object keeps its records across the restart: one configuration and one connection
  // from each of the two runs.
  EXPECT_EQ(leaf.configs().size(), 2);
  EXPECT_EQ(leaf.logLines().count("connected"), 2);
}

}  // namespace
}  // namespace zorva
