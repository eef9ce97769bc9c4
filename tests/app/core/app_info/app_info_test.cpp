/*
 * Checks how the application describes itself: the environment, the distribution channel, and an
 * entity built from package and device data. The entity tests replace the providers' sources with
 * scripted ones, so the expected strings do not depend on the machine. Both of them switch the
 * standard paths to test mode first, because a fallback device identifier is stored on disk.
 */
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/app_info/app_info.h"
#include "core/app_info/build_settings.h"
#include "core/app_info/distribution_channel.h"
#include "run_task.h"

namespace zorva {
namespace {

class ScriptedDevice : public DeviceInfoSource {
 public:
  explicit ScriptedDevice(std::optional<WindowsDeviceInfo> info) : info_(std::move(info)) {}
  QCoro::Task<WindowsDeviceInfo> windowsInfo() override {
    // The co_return below makes this a coroutine, so the exception is held in the task and reaches
    // whoever awaits it, as a failing real source would.
    if (!info_) throw std::runtime_error("no device information");
    WindowsDeviceInfo copy = *info_;
    co_return copy;
  }

 private:
  std::optional<WindowsDeviceInfo> info_;
};

class FixedPackage : public PackageInfoSource {
 public:
  QCoro::Task<PackageInfo> read() override { co_return PackageInfo{"ZorvaVPN", "1.0.6", "17"}; }
};

// Makes a new container for each call, so nothing cached from an earlier device or environment is
// reused, and waits for the asynchronous provider to finish.
AppInfoEntity buildWith(std::optional<WindowsDeviceInfo> device, Environment env) {
  ProviderContainer c({environmentProvider.overrideWithValue(env),
                       deviceInfoSourceProvider.overrideWithValue(std::make_shared<ScriptedDevice>(device)),
                       packageInfoSourceProvider.overrideWithValue(std::make_shared<FixedPackage>())});
  return test::runTask(readFuture(c, appInfoProvider));
}

TEST(EnvironmentTest, FromString) {
  EXPECT_EQ(environmentFromString("PROD"), Environment::prod);
  EXPECT_EQ(environmentFromString("ProdMock"), Environment::prodMock);
  // Case is ignored for the known names, while an unknown or empty one falls back to dev instead
  // of failing.
  EXPECT_EQ(environmentFromString("staging"), Environment::dev);
  EXPECT_EQ(environmentFromString(""), Environment::dev);
  ProviderContainer c;
  // There is no default environment: reading the provider without an override throws, which is why
  // buildWith supplies one.
  EXPECT_THROW(c.read(environmentProvider), std::logic_error);
}

TEST(DistributionChannelTest, ReadFallsBackByEnvironment) {
  EXPECT_EQ(readDistributionChannel("desktop-other", "prod"), DistributionChannel::desktopOther);
  // A known channel name wins whatever the environment. For an unknown one, prod and prodMock give
  // desktopOther, and dev gives dev.
  EXPECT_EQ(readDistributionChannel("mac-app-store", "dev"), DistributionChannel::macAppStore);
  EXPECT_EQ(readDistributionChannel("nope", "prod"), DistributionChannel::desktopOther);
  EXPECT_EQ(readDistributionChannel("nope", "prodMock"), DistributionChannel::desktopOther);
  EXPECT_EQ(readDistributionChannel("nope", "dev"), DistributionChannel::dev);
  EXPECT_TRUE(allowsFeatureTestPage(DistributionChannel::desktopOther));
  EXPECT_FALSE(allowsFeatureTestPage(DistributionChannel::macAppStore));
}

// The suites are built as a shipped client is: prod, so no developer
// overrides and no in-memory split tunnelling.
TEST(BuildSettingsTest, AShippedBuildIsProd) {
  EXPECT_EQ(BuildSettings::environment(), "prod");
  EXPECT_EQ(environmentFromString(BuildSettings::environment()), Environment::prod);
  EXPECT_EQ(readDistributionChannel(), DistributionChannel::desktopOther);
  EXPECT_FALSE(BuildConfig::enableSplitTunnelingMock());
}

TEST(AppInfoTest, BuildsFromPackageAndDevice) {
  QStandardPaths::setTestModeEnabled(true);
  auto info = buildWith(WindowsDeviceInfo{"dev-1", "Windows 10 Pro", "10.0.19045"}, Environment::dev);
  EXPECT_EQ(info.deviceIdentifier, "dev-1");
  EXPECT_EQ(info.deviceModel, "Windows 10 Pro");
  // "Windows" is put in front of the product name, which already starts with it, hence the doubled
  // word.
  EXPECT_EQ(info.operatingSystemVersion, "Windows Windows 10 Pro 10.0.19045");
  EXPECT_EQ(info.userAgent(), "ZorvaVPN/1.0.6 (windows) client");
  EXPECT_EQ(info.presentVersion(), "1.0.6 dev");
  EXPECT_EQ(info.versionCode(), 17);
  EXPECT_EQ(info.buildSourceSuffix(), QString::fromUtf8(" \u00B7 ") + info.buildSource);
  EXPECT_EQ(info.format().split('\n').size(), 4);
  EXPECT_TRUE(info.format().startsWith("ZorvaVPN v1.0.6 (17) [dev]\nBuild source: "));
  EXPECT_TRUE(info.toString().startsWith("AppInfoEntity(name: ZorvaVPN, version: 1.0.6, buildNumber: 17, "));
  AppInfoEntity same = info;
  EXPECT_EQ(same, info);
  EXPECT_EQ(qHash(same), qHash(info));
  // The whole text must be a number; 17 is not read out of "17a".
  info.buildNumber = "17a";
  EXPECT_THROW(info.versionCode(), std::invalid_argument);
}

TEST(AppInfoTest, DeviceFallbacksAndAKeptIdentifier) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  const QString first = AppInfo::persistedFallbackDeviceId(dir.path());
  EXPECT_EQ(first.size(), 36);
  // The second call finds the identifier kept in that directory and does not create another.
  EXPECT_EQ(AppInfo::persistedFallbackDeviceId(dir.path()), first);

  auto failing = buildWith(std::nullopt, Environment::prod);
  EXPECT_EQ(failing.deviceModel, "Windows");
  EXPECT_EQ(failing.operatingSystemVersion, "Windows");
  EXPECT_EQ(failing.deviceIdentifier.size(), 36);
  // Just the empty identifier is replaced here, and with the stored one, so it equals that of the
  // device that failed altogether.
  auto empty = buildWith(WindowsDeviceInfo{"", "Windows 11", "x"}, Environment::prod);
  EXPECT_EQ(empty.deviceIdentifier, failing.deviceIdentifier);  // same machine, same id
  // In prod the version stands alone; the dev build above adds its environment.
  EXPECT_EQ(empty.presentVersion(), "1.0.6");
}

}  // namespace
}  // namespace zorva
