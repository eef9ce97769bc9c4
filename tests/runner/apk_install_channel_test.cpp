// The installer channel as the application reaches it: the runner checks the
// file again and, on this platform, never pretends an installer started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "apk_install_channel_handler.h"
#include "feature/app_update/data/apk_install_channel.h"
#include "package_installer_script.h"
#include "run_task.h"

namespace zorva::runner {
namespace {

class ApkInstallChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearInstallerCalls();
    ASSERT_TRUE(QDir().mkpath(updateDir()));
  }
  void TearDown() override { clearInstallerCalls(); }
  QString updateDir() const { return dir.filePath("update"); }
  QString write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  ApkInstallResult install(const QString& path) {
    ApkInstallChannel channel(registry);
    return test::runTask(channel.installApk(path));
  }

  QTemporaryDir dir;
  std::shared_ptr<channel::MethodChannelRegistry> registry = std::make_shared<channel::MethodChannelRegistry>();
};

TEST_F(ApkInstallChannelTest, OnlyAValidPackageInTheUpdateFolderReachesTheInstallerAndFailureIsTheDefault) {
  ApkInstallChannelHandler handler(*registry, std::filesystem::path(updateDir().toStdString()));
  const QString good = write(updateDir() + "/ZorvaVPN-2.4.0--android-other--v240.apk", "PK\x03\x04rest");
  // Unscripted: a failure, never a pretended start; the call is recorded.
  EXPECT_EQ(install(good), ApkInstallResult::failed);
  ASSERT_EQ(recordedInstallerCalls().size(), 1u);
  scriptInstallerAnswer(InstallerStart::started);
  EXPECT_EQ(install(good), ApkInstallResult::started);
  scriptInstallerAnswer(InstallerStart::permissionSettingsOpened);
  EXPECT_EQ(install(good), ApkInstallResult::permissionSettingsOpened);

  // Refused before the installer: outside the folder, an escaping path, a
  // wrong name, no ZIP header, an empty file.
  scriptInstallerAnswer(InstallerStart::started);
  const QString outside = write(dir.filePath("ZorvaVPN-2.4.0.apk"), "PK\x03\x04");
  const QString wrongName = write(updateDir() + "/evil.apk", "PK\x03\x04");
  const QString noHeader = write(updateDir() + "/ZorvaVPN-x.apk", "MZ......");
  const QString empty = write(updateDir() + "/ZorvaVPN-y.apk", "");
  const std::size_t before = recordedInstallerCalls().size();
  for (const QString& path : {outside, updateDir() + "/../ZorvaVPN-2.4.0.apk", wrongName, noHeader, empty,
                              updateDir() + "/ZorvaVPN-missing.apk"})
    EXPECT_EQ(install(path), ApkInstallResult::failed) << path.toStdString();
  EXPECT_EQ(recordedInstallerCalls().size(), before);

  // The permission query answers false here; a call with bad arguments is an error, read as failure.
  ApkInstallChannel channel(registry);
  EXPECT_FALSE(test::runTask(channel.canRequestPackageInstalls()));
  const auto bad = test::runTask(registry->invokeMethod(channel::kApkInstallChannel, channel::kInstallApkMethod, 42));
  EXPECT_EQ(bad.kind, channel::MethodResponse::Kind::Error);
}

TEST_F(ApkInstallChannelTest, WithoutAHostEveryCallIsAFailure) {
  EXPECT_EQ(install(updateDir() + "/ZorvaVPN-2.4.0.apk"), ApkInstallResult::failed);
  ApkInstallChannel channel(registry);
  EXPECT_FALSE(test::runTask(channel.canRequestPackageInstalls()));
}

}  // namespace
}  // namespace zorva::runner
