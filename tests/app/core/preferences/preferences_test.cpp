/*
 * Checks the preferences file and the typed preferences on top of it. The open() helper builds a
 * container whose file path and directories lie in a temporary folder and waits for the store;
 * typed reads and updates then go through the container, while raw entries go through the store.
 * Several tests write, open the same path again and compare, which shows what really reached the
 * disk. Others feed in damaged files or bad values and expect defaults, a refusal or an exception.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <optional>

#include "core/directories/app_directories.h"
#include "core/logger/logger.h"
#include "core/preferences/preferences.h"
#include "run_task.h"

namespace zorva {
namespace {

class PreferencesLogPrinter : public LogPrinter {
 public:
  // Keeps the text without the level, so the checks below match on wording alone.
  void onLog(const LogRecord& r) override { lines << r.message; }
  QStringList lines;
};

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_shared<PreferencesLogPrinter>();
    Logger::setPrinter(printer, LogLevel::all);
    path = dir.filePath("preferences.json");
  }
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }

  // Also fills the store member, which therefore belongs to the latest call. The path is fixed in
  // SetUp, so a second call reads what the first one left on disk.
  std::unique_ptr<ProviderContainer> open() {
    // Copied into locals so that the overrides hold their own values and don't reach back into the
    // fixture.
    const QString p = path;
    const QString base = dir.path();
    auto c = std::make_unique<ProviderContainer>(
        std::vector<ProviderOverride>{preferencesFilePathProvider.overrideWith([p](Ref) { return p; }),
                                      appDirectoriesProvider.overrideWith([base] {
                                        struct Fixed : AppDirectories {
                                          QString base;
                                          QCoro::Task<AppDirectoriesData> build() override {
                                            // All four directories are the same temporary folder,
                                            // so anything the code under test puts in them is
                                            // deleted with it.
                                            co_return AppDirectoriesData{base, base, base, base};
                                          }
                                        };
                                        auto f = std::make_shared<Fixed>();
                                        f->base = base;
                                        return f;
                                      })});
    // Runs the asynchronous opening to its end, so that callers can read preferences and use the
    // store at once.
    store = test::runTask(readFuture(*c, sharedPreferencesProvider));
    return c;
  }

  QTemporaryDir dir;
  QString path;
  std::shared_ptr<PreferencesLogPrinter> printer;
  std::shared_ptr<PreferencesStore> store;
};

TEST_F(PreferencesTest, FreshStoreGivesDefaults) {
  auto c = open();
  EXPECT_EQ(c->read(Preferences::startOnBoot), true);
  EXPECT_EQ(c->read(Preferences::mapTheme), "mapDynamicSummer");
  EXPECT_EQ(c->read(Preferences::leafLogLevel), LeafLogLevel::info);
  EXPECT_EQ(c->read(Preferences::selectedPlanId), MembershipTypeName::premiumY1);
  EXPECT_EQ(c->read(Preferences::mapZoom), 2.43);
  EXPECT_EQ(c->read(Preferences::mapCenter), (LatLng{-5.0, -80.0}));
  EXPECT_EQ(c->read(Preferences::userCountryCode), "cn");
  EXPECT_EQ(c->read(Preferences::activeNodeId), 0);
}

TEST_F(PreferencesTest, UnreadableFileIsReplacedByAnEmptyStore) {
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
  }
  auto c = open();
  EXPECT_TRUE(printer->lines.contains("error initializing preferences"));
  EXPECT_TRUE(store->keys().isEmpty());
  EXPECT_EQ(c->read(Preferences::startOnBoot), true);
  // The broken file is gone and no new one has taken its place: opening alone writes nothing.
  EXPECT_FALSE(QFile::exists(path));
}

// An integer entry holds a whole number within 64 bits; anything else makes
// the file unreadable instead of a wrapped or undefined value.
TEST_F(PreferencesTest, IntegerEntriesBeyondSixtyFourBitsAreRefused) {
  struct Case {
    const char* value;
    std::optional<qint64> read;  // none: the file is refused
  };
  // The largest and smallest 64-bit values are accepted, and one above the largest is refused.
  // 18446744073709551615 would fit an unsigned type but not this one. 2.5 is refused instead of
  // being cut to 2.
  const Case cases[] = {
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"-9223372036854775808", std::numeric_limits<qint64>::min()},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"1e300", std::nullopt},
      {"2.5", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    {
      QFile f(path);
      // The cases share one path, so the text of the previous case has to be cut off first.
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(QByteArray(R"({"values":{"n":{"type":"int","value":)") + c.value + "}}}");
    }
    if (!c.read) {
      EXPECT_THROW(PreferencesStore::open(path), std::runtime_error);
      continue;
    }
    EXPECT_EQ(PreferencesStore::open(path)->getInt("n"), c.read);
  }
}

TEST_F(PreferencesTest, KindsStayDistinctAcrossReopen) {
  {
    auto c = open();
    // 2 and 2.0 have the same numeric value, so only the stored kind can tell them apart after
    // reopening. Reading either with the other getter throws and converts nothing.
    EXPECT_TRUE(store->setInt("i", 2));
    EXPECT_TRUE(store->setDouble("d", 2.0));
    EXPECT_TRUE(store->setBool("b", false));
    EXPECT_TRUE(store->setString("s", "2"));
    EXPECT_TRUE(store->setStringList("l", {"a", "b"}));
  }
  auto reopened = PreferencesStore::open(path);
  EXPECT_EQ(reopened->getInt("i"), 2);
  EXPECT_EQ(reopened->getDouble("d"), 2.0);
  EXPECT_THROW(reopened->getInt("d"), PreferenceTypeError);
  EXPECT_THROW(reopened->getDouble("i"), PreferenceTypeError);
  EXPECT_EQ(reopened->getBool("b"), false);
  EXPECT_EQ(reopened->getString("s"), "2");
  EXPECT_EQ(reopened->getStringList("l"), (QStringList{"a", "b"}));
}

// Returns -1 when the file can't be examined, which equals no real mode, so a missing file fails
// the comparison. The mask drops the file type and keeps the permission bits; the leading zeros
// make these numbers octal.
int modeOf(const QString& p) {
  struct stat st {};
  if (::stat(QFile::encodeName(p).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// The store keeps the user's settings and client state; no other user of the
// machine may read it. Every write replaces the file, so each must keep 0600.
TEST_F(PreferencesTest, StoreFileAndItsFoldersAreTheUsersAlone) {
  // Neither a nor a/b exists yet, so the store has to create both folders, each with its own mode.
  const QString nested = dir.filePath("a/b/preferences.json");
  auto created = PreferencesStore::open(nested);
  ASSERT_TRUE(created->setString("s", "1"));
  EXPECT_EQ(modeOf(dir.filePath("a")), 0700);
  EXPECT_EQ(modeOf(dir.filePath("a/b")), 0700);
  EXPECT_EQ(modeOf(nested), 0600);
  ASSERT_TRUE(created->setString("s", "2"));
  EXPECT_EQ(modeOf(nested), 0600);

  // A file an earlier build left readable by others is narrowed on its next write.
  ::chmod(QFile::encodeName(nested).constData(), 0644);
  ASSERT_TRUE(PreferencesStore::open(nested)->setBool("b", true));
  EXPECT_EQ(modeOf(nested), 0600);
}

TEST_F(PreferencesTest, TypedRoundTripsAndRejectedValues) {
  auto c = open();
  test::runTask(c->read(Preferences::mapCenter.notifier())->update(LatLng{12.5, 0.1}));
  test::runTask(c->read(Preferences::selectedPlanId.notifier())->update(MembershipTypeName::proM3));
  test::runTask(c->read(Preferences::leafLogLevel.notifier())->update(LeafLogLevel::debug));
  test::runTask(c->read(Preferences::activeNodeId.notifier())->update(42));
  // Typed values are stored as text: a position as latitude and longitude with a comma, an enum by
  // its name.
  EXPECT_EQ(store->getString("map_center"), "12.5,0.1");
  EXPECT_EQ(store->getString("selected_plan_id"), "proM3");
  EXPECT_EQ(store->getString("leaf_log_level"), "debug");
  EXPECT_EQ(c->read(Preferences::activeNodeId), 42);

  // Latitude ends at 90, so 95 is refused. Both the value in memory and the stored text must keep
  // the previous position, and the refusal is logged once.
  test::runTask(c->read(Preferences::mapCenter.notifier())->update(LatLng{95, 10}));
  EXPECT_EQ(c->read(Preferences::mapCenter), (LatLng{12.5, 0.1}));
  EXPECT_EQ(store->getString("map_center"), "12.5,0.1");
  EXPECT_TRUE(printer->lines.filter("invalid value [95,10] for preference [map_center]").size() == 1);
  // No debug lines for the map keys.
  EXPECT_TRUE(printer->lines.filter("preference [map_center]").filter("updating").isEmpty());
}

TEST_F(PreferencesTest, BadStoredValuesReadAsDefaults) {
  {
    auto c = open();
    // Writing through the store goes round the checks of the typed preferences, which would have
    // refused the position. The last entry is of the wrong kind, a number where text is expected.
    store->setString("selected_plan_id", "platinum");
    store->setString("leaf_log_level", "verbose");
    store->setString("map_center", "95,10");
    store->setInt("user_country_code", 7);
  }
  auto c = open();
  EXPECT_EQ(c->read(Preferences::selectedPlanId), MembershipTypeName::premiumY1);
  // An unknown level name reads as warn, unlike a missing entry, which reads as info in the fresh
  // store. The two cases have separate fallbacks.
  EXPECT_EQ(c->read(Preferences::leafLogLevel), LeafLogLevel::warn);
  EXPECT_EQ(c->read(Preferences::mapCenter), (LatLng{-5.0, -80.0}));
  EXPECT_EQ(c->read(Preferences::userCountryCode), "cn");
  // All four entries are bad, but only two of them are logged with this message.
  EXPECT_EQ(printer->lines.filter("error getting preference[").size(), 2);
}

TEST_F(PreferencesTest, ClearUserDataResetsOnlyTheUsersEntries) {
  auto c = open();
  test::runTask(c->read(Preferences::globalMode.notifier())->update(true));
  test::runTask(c->read(Preferences::activeNodeId.notifier())->update(9));
  test::runTask(c->read(Preferences::mapTheme.notifier())->update("mapDark"));
  test::runTask(c->read(Preferences::startOnBoot.notifier())->update(false));
  store->setString("locale", "en");
  // Removes the entries from the file and also resets the values the container already holds, as
  // the reads below show. Theme and start on boot describe the installation rather than the user,
  // so they keep their changed values.
  test::runTask(Preferences::clearUserData(*c));
  for (const char* key :
       {"global_mode", "active_node_id", "user_country_code", "is_paw_clicked", "selected_plan_id", "locale"})
    EXPECT_FALSE(store->containsKey(key)) << key;
  EXPECT_EQ(c->read(Preferences::globalMode), false);
  EXPECT_EQ(c->read(Preferences::activeNodeId), 0);
  EXPECT_EQ(c->read(Preferences::mapTheme), "mapDark");
  EXPECT_EQ(c->read(Preferences::startOnBoot), false);
}

TEST_F(PreferencesTest, ManyWritesLeaveAReadableFile) {
  auto c = open();
  auto zoom = c->read(Preferences::mapZoom.notifier());
  for (int i = 0; i < 200; ++i) test::runTask(zoom->update(1.0 + i / 100.0));
  auto reopened = PreferencesStore::open(path);
  // The last pass has i = 199, which gives 2.99. Both sides use the same expression, so the exact
  // comparison also shows that the double survives the trip through the file unchanged.
  EXPECT_EQ(reopened->getDouble("map_zoom"), 1.0 + 199 / 100.0);
}

}  // namespace
}  // namespace zorva
