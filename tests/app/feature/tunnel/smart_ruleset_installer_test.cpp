/*
 * Tests how ruleset files are copied from the bundled assets into a folder on disk, one set per
 * country. An in-memory bundle supplies the files, counts the loads and can hold them back, which
 * keeps an install running while a test asks for another. The fixture points the app directories
 * at a temporary folder and builds the installer on that bundle. Some tests check the files
 * written, others what callers get while an install runs or after it fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <mutex>
#include <semaphore>

#include "core/directories/app_directories.h"
#include "feature/tunnel/data/smart_ruleset_installer.h"
#include "leaf_service_process.h"
#include "run_task.h"

namespace zorva {
namespace {

// Bundled files by name; loads can be held back until released.
class MapBundle : public AssetBundle {
 public:
  // Waits at the gate before counting, so held loads do not show in the count. It counts before
  // the lookup, so a load of a missing file does. Files are found by the part of the key after the
  // last slash.
  QByteArray load(const QString& key) override {
    if (held) gate.acquire();
    loads.fetch_add(1);
    std::lock_guard lock(mutex);
    auto it = files.find(key.section('/', -1));
    if (it == files.end()) throw std::runtime_error("asset not found: " + key.toStdString());
    return it->second;
  }
  void add(const QStringList& names) {
    for (const QString& n : names) files[n] = ("bytes of " + n).toUtf8();
  }
  std::mutex mutex;
  std::map<QString, QByteArray> files;
  std::atomic<bool> held{false};
  std::counting_semaphore<1000> gate{0};
  std::atomic<int> loads{0};
};

// Gives each test an empty folder, an empty bundle and its own installer, so no install or
// remembered failure carries over.
class SmartRulesetInstallerTest : public ::testing::Test {
 protected:
  SmartRulesetInstallerTest() {
    const QString base = dir.path();
    auto b = bundle;
    container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        appDirectoriesProvider.overrideWith([base] {
          struct Fixed : AppDirectories {
            QString base;
            QCoro::Task<AppDirectoriesData> build() override {
              // All four directories are the same temporary folder.
              co_return AppDirectoriesData{base, base, base, base};
            }
          };
          auto f = std::make_shared<Fixed>();
          f->base = base;
          return f;
        }),
        smartRulesetInstallerProvider.overrideWith(
            [b](Ref ref) { return std::make_shared<SmartRulesetInstaller>(ref, b); }),
    });
    installer = container->read(smartRulesetInstallerProvider);
  }
  QString folder() const { return dir.filePath("geo_rulesets_v3"); }
  void release() {
    // Cleared before the permits are given, so later loads pass freely while the permits free
    // those already waiting. Loads must run on another thread than the test, or the wait would
    // keep this from being reached.
    bundle->held = false;
    bundle->gate.release(500);
  }

  // Declared first, so the folder is deleted after the installer and container are gone.
  QTemporaryDir dir;
  std::shared_ptr<MapBundle> bundle = std::make_shared<MapBundle>();
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<SmartRulesetInstaller> installer;
};

TEST(SmartRulesetFilesTest, CountryCodesAndTheirFiles) {
  EXPECT_EQ(SmartRulesetInstaller::normalizeCountryCode(" RU "), "ru");
  // An empty or blank code stands for cn.
  EXPECT_EQ(SmartRulesetInstaller::normalizeCountryCode(""), "cn");
  EXPECT_EQ(SmartRulesetInstaller::normalizeCountryCode("  "), "cn");
  EXPECT_THAT(SmartRulesetInstaller::requiredFilesForCountry("DE"),
              ::testing::ElementsAre("manifest.json", "manifest.sig", "geoip-de.ruleset"));
  const QStringList cn = SmartRulesetInstaller::requiredFilesForCountry("");
  ASSERT_EQ(cn.size(), 9);
  EXPECT_EQ(cn.at(2), "geoip-cn.ruleset");
  EXPECT_EQ(cn.last(), "geosite-gfw.ruleset");
  const QStringList ru = SmartRulesetInstaller::requiredFilesForCountry("ru");
  // Three files as for other countries, then 22 more, which begin with the compiled and the source
  // form of the same name.
  ASSERT_EQ(ru.size(), 3 + 22);
  EXPECT_EQ(ru.at(3), "geosite-category-bank-ru.compiled.ruleset");
  EXPECT_EQ(ru.at(4), "geosite-category-bank-ru.source.ruleset");
  EXPECT_EQ(ru.last(), "geosite-tld-ru.source.ruleset");
}

TEST_F(SmartRulesetInstallerTest, InstallsWhatIsMissingAndLeavesIdenticalFiles) {
  bundle->add(SmartRulesetInstaller::requiredFilesForCountry("de"));
  ASSERT_TRUE(QDir().mkpath(folder()));
  const QString same = folder() + "/manifest.json";
  const QString stale = folder() + "/manifest.sig";
  for (auto [path, bytes] :
       {std::pair{same, QByteArray("bytes of manifest.json")}, {stale, QByteArray("old")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // Moves both files three days back, so that a rewrite would show in the modification time.
  const QDateTime old = QDateTime::currentDateTime().addDays(-3);
  for (const QString& p : {same, stale}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
  }
  // Looks at presence and not at content: the outdated manifest.sig is not listed, but the install
  // below replaces it.
  EXPECT_THAT(test::runTask(installer->missingFilesForCountry("de")),
              ::testing::ElementsAre("geoip-de.ruleset"));

  // The code is normalized, and the result is the base directory, not the ruleset folder inside
  // it.
  EXPECT_EQ(test::runTask(installer->ensureCountrySmartRulesets(" DE ")), dir.path());
  EXPECT_TRUE(test::runTask(installer->isReadyForCountry("de")));
  EXPECT_EQ(QFileInfo(same).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
  QFile sig(stale);
  ASSERT_TRUE(sig.open(QIODevice::ReadOnly));
  EXPECT_EQ(sig.readAll(), "bytes of manifest.sig");
  EXPECT_TRUE(QDir(folder()).entryList({"*.tmp"}, QDir::Files).isEmpty());
  EXPECT_EQ(test::runTask(installer->prepareForSmartMode("de")), SmartRulesetPreparationStatus::ready);
}

TEST_F(SmartRulesetInstallerTest, AMissingAssetFailsTheInstallAndIsReportedOnce) {
  bundle->add({"manifest.json", "manifest.sig"});
  try {
    test::runTask(installer->ensureCountrySmartRulesets("de"));
    FAIL() << "an incomplete install succeeded";
  } catch (const RulesetFileSystemError& e) {
    EXPECT_EQ(e.path, folder());
  }
  // The first request reports the earlier failure and clears it, so the second starts a new
  // install and returns while that runs.
  EXPECT_EQ(test::runTask(installer->prepareForSmartMode("de")), SmartRulesetPreparationStatus::failed);
  EXPECT_EQ(test::runTask(installer->prepareForSmartMode("de")), SmartRulesetPreparationStatus::preparing);
  // The first install makes three loads and stops at the missing file, so a fourth shows that
  // another has begun.
  ASSERT_TRUE(test::waitUntil([&] { return bundle->loads.load() >= 4; }));
  test::settle();
  installer->warmUpForCountry("de");  // only logs its failure
  ASSERT_TRUE(test::waitUntil([&] { return bundle->loads.load() >= 6; }));
}

TEST_F(SmartRulesetInstallerTest, ASecondCountryWaitsForTheRunningInstallThenStartsItsOwn) {
  bundle->add(SmartRulesetInstaller::requiredFilesForCountry("de"));
  bundle->add(SmartRulesetInstaller::requiredFilesForCountry("jp"));
  bundle->held = true;
  EXPECT_EQ(test::runTask(installer->prepareForSmartMode("de")), SmartRulesetPreparationStatus::preparing);
  // The task runs up to its first wait when it is called, so it meets the held de install before
  // release() lets that go on.
  auto second = installer->prepareForSmartMode("jp");
  release();
  // Returns once the install for de has ended and the one for jp has started, which is why de is
  // ready on the next line.
  EXPECT_EQ(test::runTask(std::move(second)), SmartRulesetPreparationStatus::preparing);
  EXPECT_TRUE(test::runTask(installer->isReadyForCountry("de")));
  test::runTask(installer->ensureCountrySmartRulesets("jp"));
  EXPECT_TRUE(test::runTask(installer->isReadyForCountry("jp")));
}

TEST_F(SmartRulesetInstallerTest, AWaitOnTheSameCountrysFailingInstallGetsItsErrorWithoutASecondInstall) {
  bundle->add({"manifest.json", "manifest.sig"});
  bundle->held = true;
  EXPECT_EQ(test::runTask(installer->prepareForSmartMode("de")), SmartRulesetPreparationStatus::preparing);
  // The different spelling gives the same country, so this call joins the running install.
  auto waiting = installer->ensureCountrySmartRulesets("DE");
  release();
  EXPECT_THROW(test::runTask(std::move(waiting)), RulesetFileSystemError);
  test::settle();
  // An install of its own for the waiting call would have loaded more files.
  EXPECT_EQ(bundle->loads.load(), 3) << "one install, stopped at the missing file";
}

}  // namespace
}  // namespace zorva
