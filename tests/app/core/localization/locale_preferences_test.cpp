/*
 * Exercises how the interface locale is chosen, stored and reset. Device tags are mapped to one of
 * the app's locales, a stored name takes precedence over that mapping, and a change shows in the
 * provider before the store has it. The fixture builds a ProviderContainer over an in-memory store
 * and a fixed device list, and tests that need a stored choice put it in the store before the
 * first read. A second key holds the mark of a pending backend sync. The last test uses a real
 * file and two successive containers instead.
 */
#include "core/localization/locale_preferences.h"

#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include "core/logger/logger.h"
#include "core/preferences/shared_preferences_provider.h"
#include "memory_preference_store.h"
#include "run_task.h"

namespace zorva {
namespace {

using test::MemoryPreferenceStore;
using test::runTask;

QList<PlatformLocale> locales(std::initializer_list<const char*> tags) {
  QList<PlatformLocale> out;
  for (const char* tag : tags) out.append(PlatformLocale::parse(QString::fromUtf8(tag)));
  return out;
}

struct LocaleMappingCase {
  std::initializer_list<const char*> preferred;
  AppLocale expected;
};

// Chinese tags are not settled by the language code alone: TW, HK and MO lead to zhHant, while SG
// or a bare zh gives zhHans. A list in which no tag maps, or an empty one, ends in English. In
// ja-JP, ru-RU, en-US the first tag maps to nothing, so ru is taken and en-US has no say.
TEST(DeviceLocaleMapping, MapsThePreferredListInOrder) {
  const LocaleMappingCase cases[] = {
      {{"fr-FR", "zh-TW"}, AppLocale::zhHant},  // first entry that maps wins
      {{"de"}, AppLocale::en},
      {{}, AppLocale::en},
      {{"zh-Hant-CN"}, AppLocale::zhHant},  // script before region
      {{"zh-Hans-HK"}, AppLocale::zhHans},
      {{"zh-MO"}, AppLocale::zhHant},
      {{"zh_HK"}, AppLocale::zhHant},
      {{"zh-SG"}, AppLocale::zhHans},
      {{"zh"}, AppLocale::zhHans},
      {{"EN"}, AppLocale::en},  // upper-case language codes map alike
      {{"RU-ru"}, AppLocale::ru},
      {{"ja-JP", "ru-RU", "en-US"}, AppLocale::ru},
      {{"zh-hant"}, AppLocale::zhHant},
  };
  for (const LocaleMappingCase& c : cases) {
    const auto list = locales(c.preferred);
    EXPECT_EQ(LocalePreferences::findDeviceLocale(list), c.expected)
        << (list.isEmpty() ? std::string("(empty)") : list.front().languageCode.toStdString());
  }
}

class LocalePreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_shared<MemoryPreferenceStore>();
    Logger::setPrinter(printer, LogLevel::all);
  }
  // The printer is installed through a static call and would outlast the fixture, so it is
  // detached here. Otherwise later tests would log into the list of a finished one.
  void TearDown() override { Logger::setPrinter(nullptr, LogLevel::all); }
  // The one error record of the locale logger with this message.
  void expectLoggedError(const QString& message) {
    // Records of other loggers or with other text are skipped, so unrelated logging cannot fail a
    // test. The count must still be exactly one, which catches both a silent failure and a message
    // logged twice.
    int found = 0;
    for (const LogRecord& r : printer->records) {
      if (r.loggerName != "LocalePreferences" || r.message != message) continue;
      ++found;
      EXPECT_EQ(r.level, LogLevel::error);
      EXPECT_EQ(r.error.text(), "not an interface locale name");
    }
    EXPECT_EQ(found, 1) << message.toStdString();
  }

  std::unique_ptr<ProviderContainer> container(std::initializer_list<const char*> device = {"en-US"}) {
    // The container works on the same store object as the fixture, so a test can change values and
    // flags after the container is built.
    auto s = store;
    auto list = locales(device);
    return std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        localePreferenceStoreProvider.overrideWithValue(s),
        systemLocalesProvider.overrideWithValue(list),
    });
  }

  std::shared_ptr<MemoryPreferenceStore> store;
  struct Printer : LogPrinter {
    void onLog(const LogRecord& r) override { records.push_back(r); }
    std::vector<LogRecord> records;
  };
  std::shared_ptr<Printer> printer = std::make_shared<Printer>();
};

TEST_F(LocalePreferencesTest, StoredNameWinsOverTheDevice) {
  store->values[kLocalePreferenceKey] = "ru";
  auto c = container({"zh-CN"});
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::ru);
}

TEST_F(LocalePreferencesTest, NoStoredNameFollowsTheDevice) {
  auto c = container({"fr-FR", "zh-TW"});
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::zhHant);
}

TEST_F(LocalePreferencesTest, UnknownStoredNameFallsBackToEnglishAndIsLogged) {
  // The accepted spelling is zhHans, without the underscore. The device list alone would give
  // zhHans, so getting en shows that a bad stored name does not lead on to the device mapping.
  store->values[kLocalePreferenceKey] = "zh_Hans";
  auto c = container({"zh-CN"});
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::en);
  expectLoggedError("error reading persisted locale: [zh_Hans]");
  EXPECT_EQ(store->values[kLocalePreferenceKey], "zh_Hans");  // not rewritten
}

TEST_F(LocalePreferencesTest, SetLocaleNotifiesBeforeTheWriteCompletes) {
  auto c = container();
  // This first read settles the state at en, so the later switch to ru is a real change for the
  // listener to report.
  ASSERT_EQ(c->read(localePreferencesProvider), AppLocale::en);
  std::vector<AppLocale> seen;
  auto sub = c->listen(localePreferencesProvider,
                       [&](const std::optional<AppLocale>&, const AppLocale& next) { seen.push_back(next); });
  // The write now waits inside writeString, which opens a window between the new state and the
  // stored value. The checks up to release() look into that window: provider and listener already
  // have ru, the store still has nothing.
  store->holdWrites = true;
  auto notifier = c->read(localePreferencesProvider.notifier());
  auto task = notifier->setLocale(AppLocale::ru);
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::ru);
  EXPECT_EQ(seen, std::vector<AppLocale>{AppLocale::ru});
  EXPECT_FALSE(store->readString(kLocalePreferenceKey).has_value());
  // The gate has to open before the task is run to its end, because the held write cannot finish
  // until then.
  store->release();
  runTask(std::move(task));
  EXPECT_EQ(store->values[kLocalePreferenceKey], "ru");
}

TEST_F(LocalePreferencesTest, FailedWriteReachesTheCallerWithTheNewStateKept) {
  store->values[kLocalePreferenceKey] = "en";
  auto c = container();
  // The store throws before it touches its map, so the stored name stays en while the provider has
  // already moved to zhHans. The exception comes out of the task, not out of the state change.
  store->failWrites = true;
  auto notifier = c->read(localePreferencesProvider.notifier());
  EXPECT_THROW(runTask(notifier->setLocale(AppLocale::zhHans)), std::runtime_error);
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::zhHans);
  EXPECT_EQ(store->values[kLocalePreferenceKey], "en");
}

TEST_F(LocalePreferencesTest, PendingMarkIsClearedOnlyForTheSameLocale) {
  auto c = container();
  auto notifier = c->read(localePreferencesProvider.notifier());
  EXPECT_EQ(notifier->readPendingBackendSyncLocale(), std::nullopt);
  runTask(notifier->markBackendSyncPending(AppLocale::ru));
  EXPECT_EQ(notifier->readPendingBackendSyncLocale(), AppLocale::ru);
  // Clearing names the locale it is meant for. With ru pending, a clear for en leaves the mark
  // alone, so a finished sync of one locale cannot drop the mark of another.
  runTask(notifier->clearBackendSyncPending(AppLocale::en));
  EXPECT_EQ(store->values[kPendingBackendSyncLocaleKey], "ru");
  runTask(notifier->clearBackendSyncPending(AppLocale::ru));
  EXPECT_FALSE(store->readString(kPendingBackendSyncLocaleKey).has_value());

  // An unreadable mark counts as no mark and does not turn into English, as an unreadable locale
  // choice does. It is logged and left in the store.
  store->values[kPendingBackendSyncLocaleKey] = "klingon";
  EXPECT_EQ(notifier->readPendingBackendSyncLocale(), std::nullopt);
  expectLoggedError("error reading pending backend locale: [klingon]");
  EXPECT_EQ(store->values[kPendingBackendSyncLocaleKey], "klingon");
}

TEST_F(LocalePreferencesTest, ResetForgetsChoiceAndMarkAndFollowsTheDevice) {
  // Both keys say en and the device says ru, so the switch to ru after the reset can only come
  // from the device list.
  store->values[kLocalePreferenceKey] = "en";
  store->values[kPendingBackendSyncLocaleKey] = "en";
  auto c = container({"ru-RU"});
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::en);
  auto notifier = c->read(localePreferencesProvider.notifier());
  runTask(notifier->resetToDeviceLocale());
  // An empty map means both keys were removed. The device locale is not written back as if the
  // user had chosen it.
  EXPECT_TRUE(store->values.empty());
  EXPECT_EQ(c->read(localePreferencesProvider), AppLocale::ru);
}

TEST(LocalePreferenceFile, ChoiceIsStoredInThePreferencesFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("shared_preferences.json");
  {
    ProviderContainer c({preferencesFilePathProvider.overrideWith([path](Ref) { return path; }),
                         systemLocalesProvider.overrideWithValue(locales({"en-US"}))});
    // The file-backed preferences load asynchronously, so their future is run to completion before
    // the locale is read.
    runTask(readFuture(c, sharedPreferencesProvider));
    EXPECT_EQ(c.read(localePreferencesProvider), AppLocale::en);
    runTask(c.read(localePreferencesProvider.notifier())->setLocale(AppLocale::ru));
  }
  // The first container went out of scope above, so what is read here is what had reached the disk
  // by then.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\"locale\""));
  // A new start reads the stored choice back.
  ProviderContainer again({preferencesFilePathProvider.overrideWith([path](Ref) { return path; }),
                           systemLocalesProvider.overrideWithValue(locales({"en-US"}))});
  runTask(readFuture(again, sharedPreferencesProvider));
  // The device list says en-US in this run too, so ru can only have come from the file.
  EXPECT_EQ(again.read(localePreferencesProvider), AppLocale::ru);
}

}  // namespace
}  // namespace zorva
