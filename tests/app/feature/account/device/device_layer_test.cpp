/*
 * Tests the device list from the backend's answers through the service and repository to the
 * database table and the controller that shows it, and then the transfer code page. The fixture
 * signs in and gives the scripted backend three devices. Changes are checked on two sides: the
 * request the backend received and the rows left in the table. Table changes reach the controller
 * later, so tests wait with pumpUntil before looking at its state.
 */
#include "../support/account_test.h"
#include "core/util/external_links.h"
#include "feature/device/data/device_repository.h"
#include "feature/device/data/device_service.h"
#include "feature/device/presentation/device_controller.h"
#include "feature/transfer_code/data/transfer_code_service.h"
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"
#include "feature/user/data/user_service.h"

#include <QUrlQuery>

namespace zorva::test {
namespace {

using nlohmann::json;

class DeviceLayerTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before signing in.
    if (HasFatalFailure()) return;
    signIn();
    // Device 2 has no time. With newest first the expected order is 3, 1, 2, which puts the row
    // without a time last.
    setAccount({{"devices", json::array({deviceJson(1, "2024-01-01T00:00:00Z"), deviceJson(2, nullptr),
                                         deviceJson(3, "2024-02-01T00:00:00Z")})}});
  }
  std::shared_ptr<DeviceService> service() { return container->read(deviceServiceProvider); }
  // Reads the table through its watch stream. It counts on the current rows being delivered during
  // listen(), since the subscription is cancelled right after. Each delivery clears the list
  // first, so only the latest rows are returned, in the order the stream gives them.
  std::vector<std::int64_t> storedIds() {
    std::vector<std::int64_t> ids;
    auto sub = DeviceDao(*database).watchDevices().listen([&](const std::vector<DeviceModel>& l) {
      ids.clear();
      for (const auto& d : l) ids.push_back(d.id);
    });
    sub.cancel();
    return ids;
  }
};

TEST_F(DeviceLayerTest, RefreshReplacesTheTableNewestFirst) {
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_EQ(storedIds(), (std::vector<std::int64_t>{3, 1, 2}));

  // A failed or unreadable answer keeps the cached rows.
  backend.script("GET", "/api/v1/private/devices", 500, {{"message", "down"}});
  EXPECT_TRUE(runTask(service()->refresh()).isError());
  // The id is text where a number is needed, so the answer arrives with status 200 but can't be
  // read.
  backend.script("GET", "/api/v1/private/devices", 200, json::array({{{"id", "x"}}}));
  EXPECT_TRUE(failureText(runTask(service()->refresh())).startsWith("InfraFailure.unexpected"));
  EXPECT_EQ(storedIds().size(), 3u);

  // Two refreshes started together run in turn; the second answer stays.
  backend.script("GET", "/api/v1/private/devices", 200, json::array({deviceJson(8)}), 1, 200);
  backend.script("GET", "/api/v1/private/devices", 200, json::array({deviceJson(9)}));
  // Both are started before either is waited for. If they overlapped, the answer written last
  // would win, and device 8 could be left in the table.
  Running<Result<Unit>> a(service()->refresh());
  Running<Result<Unit>> b(service()->refresh());
  ASSERT_TRUE(a.waitDone());
  ASSERT_TRUE(b.waitDone());
  EXPECT_EQ(storedIds(), (std::vector<std::int64_t>{9}));

  // An empty list is a valid answer and clears the table, unlike the failures above, which leave
  // it alone.
  setAccount({{"devices", json::array()}});
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  EXPECT_TRUE(storedIds().empty());
}

TEST_F(DeviceLayerTest, ControllerUnbindAndRename) {
  // The subscription is held until the end of the test, across all the reads below.
  auto sub = container->listen(deviceControllerProvider, [](const auto&, const auto&) {});
  container->read(deviceControllerProvider);
  ASSERT_TRUE(pumpUntil([&] {
    auto s = container->read(deviceControllerProvider);
    return s.hasValue() && s.valueOrNull()->size() == 3;
  }));
  // The repeated reads while waiting caused one request; another read of the loaded state must not
  // add a second.
  EXPECT_EQ(countRequests("GET", "/api/v1/private/devices"), 1);
  container->read(deviceControllerProvider);
  settle();
  EXPECT_EQ(countRequests("GET", "/api/v1/private/devices"), 1);
  auto controller = container->read(deviceControllerProvider.notifier());

  // The spaces around the name are removed before it is sent, as the request body shows.
  ASSERT_TRUE(runTask(controller->updateDeviceName(3, "  Work PC  ")).isSuccess());
  EXPECT_EQ(json::parse(lastRequest("PATCH", "/api/v1/private/devices/3/name")["body"].get<std::string>()),
            json({{"deviceName", "Work PC"}}));
  // Device 3 is the newest and so stands first. The new name comes back through the table, hence
  // the wait.
  ASSERT_TRUE(pumpUntil([&] {
    return container->read(deviceControllerProvider).valueOrNull()->front().deviceName == "Work PC";
  }));
  // A rename the backend accepts for an unknown id changes no row.
  ASSERT_TRUE(runTask(controller->updateDeviceName(77, "Ghost")).isSuccess());

  const auto failed = runTask(controller->unbindOtherDevice(99));
  EXPECT_TRUE(failed.isError());
  // Device 99 is not in the list; the refused unbind leaves the three rows as they were.
  EXPECT_EQ(container->read(deviceControllerProvider).valueOrNull()->size(), 3u);

  ASSERT_TRUE(runTask(controller->unbindOtherDevice(1)).isSuccess());
  const auto body =
      json::parse(lastRequest("DELETE", "/api/v1/private/devices/1")["body"].get<std::string>());
  EXPECT_EQ(body["deviceIdentifier"], "device-1");
  EXPECT_EQ(body["appVersionCode"], 17);
  EXPECT_EQ(body["tzid"], "Asia/Shanghai");
  ASSERT_TRUE(
      pumpUntil([&] { return container->read(deviceControllerProvider).valueOrNull()->size() == 2; }));

  // A bad build number is a failure result, never a throw.
  buildNumber = "seventeen";
  // The provider has to be read anew, and the new value awaited, or the controller would still
  // work with build number 17.
  container->invalidate(appInfoProvider);
  runTask(readFuture(*container, appInfoProvider));
  EXPECT_TRUE(failureText(runTask(controller->unbindOtherDevice(2))).startsWith("InfraFailure.unexpected"));
  sub.cancel();
}

// Wraps the repository call so that renaming and unbinding give the same task type and fit one
// variable in the test. The arguments are taken by value because the coroutine goes on using them
// after the caller's expression has ended.
QCoro::Task<bool> renameDevice(std::shared_ptr<DeviceRepository> r, std::int64_t id, QString name) {
  co_await r->updateDeviceName(id, name);
  co_return true;
}

QCoro::Task<bool> unbindDevice(std::shared_ptr<DeviceRepository> r, std::int64_t id) {
  co_await r->unbindDevice(17, "1.0.0", id, "device-x", "Test PC", "10", "UTC");
  co_return true;
}

// A rename or unbind answered after the session it was asked in ended
// leaves the table as the next session has it.
TEST_F(DeviceLayerTest, RenameAndUnbindOfAnEndedSessionWriteNothing) {
  ASSERT_TRUE(runTask(service()->refresh()).isSuccess());
  // Stands for the current session: the stamp reads this number through the lambda, so raising it
  // ends the session as the repository sees it.
  int revision = 1;
  auto repository = std::make_shared<DeviceRepositoryImpl>(container->read(deviceApiProvider), database,
                                                           SessionStamp([&revision] { return revision; }));
  for (const std::string path : {"/api/v1/private/devices/3/name", "/api/v1/private/devices/1"}) {
    backend.holdReplies(path);
    const bool rename = path.ends_with("/name");
    Running<bool> late(rename ? renameDevice(repository, 3, "Late") : unbindDevice(repository, 1));
    // The request must have reached the backend before the number is raised; otherwise the call
    // might count as part of the new session and be allowed to write.
    ASSERT_TRUE(pumpUntil([&] { return countRequests(rename ? "PATCH" : "DELETE", path) == 1; })) << path;
    ++revision;
    // Lets the held answer go only now, when the session it was asked in is over.
    backend.hold(path, false);
    ASSERT_TRUE(late.waitDone()) << path;
    EXPECT_EQ(storedIds(), (std::vector<std::int64_t>{3, 1, 2})) << path;
  }
  DeviceDao dao(*database);
  // storedIds() shows only ids, which a rename doesn't change, so the names are checked
  // separately.
  auto sub = dao.watchDevices().listen([](const std::vector<DeviceModel>& l) {
    for (const auto& d : l) EXPECT_NE(d.deviceName, std::optional<QString>("Late"));
  });
  sub.cancel();
  // In the current session both are written.
  ASSERT_TRUE(runTask(renameDevice(repository, 3, "Now")));
  // The number stays the same during these calls, so the same repository writes again: device 2
  // goes, while 1 is still there from the ignored unbind.
  ASSERT_TRUE(runTask(unbindDevice(repository, 2)));
  EXPECT_EQ(storedIds(), (std::vector<std::int64_t>{3, 1}));
}

class RefusingLauncher : public UrlLauncher {
 public:
  // Compares host and path without the query, so a page can be refused whatever code its address
  // carries.
  QCoro::Task<bool> canLaunch(QUrl url) override { co_return !refuse.contains(url.host() + url.path()); }
  QCoro::Task<bool> launch(QUrl url) override {
    opened << url;
    co_return true;
  }
  QStringList refuse;
  QList<QUrl> opened;
};

TEST_F(DeviceLayerTest, TransferCodeOpensTheSignedInPageOrTheFallback) {
  auto launcher = std::make_shared<RefusingLauncher>();
  const ExternalLinks links;
  const QUrl fallback = links.index();
  EXPECT_TRUE(runTask(TransferCodeWebsiteLauncher::open(fallback, AppLocale::en, container.get(),
                                                        TransferCodeWebsiteTarget::landing, launcher)));
  ASSERT_EQ(launcher->opened.size(), 1);
  const QUrl opened = launcher->opened[0];
  EXPECT_TRUE(opened.path().endsWith("/en/auth/transfer-code")) << opened.toString().toStdString();
  // The code contains a space and an "&", so it comes back whole only if it was escaped when the
  // address was built.
  EXPECT_EQ(QUrlQuery(opened).queryItemValue("transfer-code", QUrl::FullyDecoded), "tc 1&x");
  const auto body =
      json::parse(lastRequest("POST", "/api/v1/private/auth/transfer-codes")["body"].get<std::string>());
  EXPECT_EQ(body["distributionChannel"], "EXE");
  EXPECT_EQ(body["appVersionCode"], 17);
  // No log line carries the code.
  for (const auto& r : logs->records)
    EXPECT_FALSE(r.message.contains("tc 1") || r.message.contains("tc%201"));

  // Failed request: the warning, then the fallback; an unopenable page falls back once.
  backend.script("POST", "/api/v1/private/auth/transfer-codes", 500, {{"message", "down"}});
  EXPECT_TRUE(runTask(TransferCodeWebsiteLauncher::open(fallback, AppLocale::en, container.get(),
                                                        TransferCodeWebsiteTarget::membership, launcher)));
  // The membership page needs a code too; without one the fallback is opened instead.
  EXPECT_EQ(launcher->opened.last(), fallback);
  EXPECT_EQ(logs->count("Failed to generate transfer code"), 1);

  launcher->refuse << fallback.host() + fallback.path();
  backend.script("POST", "/api/v1/private/auth/transfer-codes", 500, {{"message", "down"}});
  EXPECT_FALSE(runTask(TransferCodeWebsiteLauncher::open(fallback, AppLocale::en, container.get(),
                                                         TransferCodeWebsiteTarget::membership, launcher)));
  // With the request failed and the fallback refused there is nothing left to open, so the count
  // stays at the two earlier launches.
  EXPECT_EQ(launcher->opened.size(), 2);

  AppInfoEntity play;
  play.release = DistributionChannel::androidGooglePlay;
  EXPECT_EQ(resolveTransferCodeDistributionChannel(play), "GOOGLE_PLAY");
  // The two requests name the same channel differently, so their mappings can't be merged.
  EXPECT_EQ(resolveAccountDeletionDistributionChannel(play), "ANDROID_GOOGLE_PLAY");

  buildNumber = "0";
  container->invalidate(appInfoProvider);
  runTask(readFuture(*container, appInfoProvider));
  // Only the request body matters here. A build number of 0 is left out of it, whereas the unbind
  // above fails on a build number it can't read.
  runTask(container->read(transferCodeServiceProvider)->generateTransferCode());
  EXPECT_FALSE(
      json::parse(lastRequest("POST", "/api/v1/private/auth/transfer-codes")["body"].get<std::string>())
          .contains("appVersionCode"));
}

}  // namespace
}  // namespace zorva::test
