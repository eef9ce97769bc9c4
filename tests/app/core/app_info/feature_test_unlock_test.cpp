/*
 * Exercises the tap counter that unlocks the feature test page, the gate behind it and the
 * home-screen entry that needs both the gate and the stored flag. The fixture opens a container
 * over a new preferences file for each case and scripts the application information as loaded,
 * pending or failed. Taps go through a counter held by the test, and the outcome is read back from
 * that counter and from the stored flag. Setup order matters: preferences load first, then the
 * application information, then any earlier unlock, and only then may the store be broken.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/app_info/app_info.h"
#include "core/app_info/feature_test_gate.h"
#include "core/app_info/feature_test_unlock.h"
#include "core/preferences/preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "platform/async/completer.h"
#include "run_task.h"

namespace zorva {
namespace {

// Application information that is there, still loading, or failed.
class ScriptedInfo : public AppInfo {
 public:
  enum class Mode { loaded, loading, failed };
  // The gate arrives as a copy, while finishLoading completes the fixture's own, so waking a
  // pending build relies on copies of a completer sharing their state.
  ScriptedInfo(Mode mode, DistributionChannel channel, Environment environment, Completer<> gate)
      : mode_(mode), channel_(channel), environment_(environment), gate_(std::move(gate)) {}
  QCoro::Task<AppInfoEntity> build() override {
    // Thrown inside a coroutine, so the failure comes out through the returned task.
    if (mode_ == Mode::failed) throw std::runtime_error("no app info");
    if (mode_ == Mode::loading) co_await gate_.wait();
    AppInfoEntity e;
    e.release = channel_;
    e.environment = environment_;
    co_return e;
  }

 private:
  Mode mode_;
  DistributionChannel channel_;
  Environment environment_;
  Completer<> gate_;
};

struct Case {
  // The defaults describe an allowed dev build with loaded information and a working store, so a
  // case needs to name only what differs; Case{"leave"} gives just its name.
  const char* name;
  ScriptedInfo::Mode mode = ScriptedInfo::Mode::loaded;
  DistributionChannel channel = DistributionChannel::desktopOther;
  Environment environment = Environment::dev;
  bool unlockedBefore = false;
  bool rejectWrites = false;
  int taps = 0;
  int countAfter = 0;
  bool unlockedAfter = false;
};

class FeatureTestUnlock : public ::testing::Test {
 protected:
  std::unique_ptr<ProviderContainer> open(const Case& c) {
    // A store of its own per case.
    folder = dir.filePath(QString("prefs%1").arg(++opened));
    const QString path = folder + "/preferences.json";
    // The case is captured by copy, but the gate is reached through the fixture, so the container
    // must not outlive the fixture.
    auto container = std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        preferencesFilePathProvider.overrideWith([path](Ref) { return path; }),
        appInfoProvider.overrideWith(
            [c, this] { return std::make_shared<ScriptedInfo>(c.mode, c.channel, c.environment, gate); })});
    test::runTask(readFuture(*container, sharedPreferencesProvider));
    // Waiting is possible only in loaded mode: a pending build would never finish here because the
    // gate is still closed, and a failed one would rethrow into the setup.
    if (c.mode == ScriptedInfo::Mode::loaded) {
      test::runTask(readFuture(*container, appInfoProvider));
    } else {
      // Starts the build without waiting for its result, then lets queued events run so that the
      // provider is really pending or failed before the first tap.
      container->read(appInfoProvider);
      QCoreApplication::processEvents();
    }
    // Must come before the folder is replaced, because this write has to succeed.
    if (c.unlockedBefore)
      test::runTask(container->read(Preferences::featureTestPageUnlocked.notifier())->update(true));
    if (c.rejectWrites) {
      // The store's folder turns into a file: every later write fails.
      QDir(folder).removeRecursively();
      // The directory has to be gone first, since a file cannot be created under a name a
      // directory still holds.
      QFile blocker(folder);
      EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    return container;
  }
  // Lets a loading application information finish, after the taps.
  void finishLoading() {
    // Skips a gate that is already complete; the event round then gives a resumed build the chance
    // to finish while its container still exists.
    if (!gate.isCompleted()) gate.complete();
    QCoreApplication::processEvents();
  }
  QTemporaryDir dir;
  QString folder;
  int opened = 0;
  Completer<> gate;
};

// The threshold is 20: after 19 taps the count is 19 and the flag is false, and the next tap sets
// the flag and puts the count back to 0. Refused rows use 25 taps, past the threshold, so a
// counter that ignored the gate would be caught by the flag.
TEST_F(FeatureTestUnlock, TapTable) {
  using M = ScriptedInfo::Mode;
  // The prod row follows the build option: with it on, 20 taps unlock; with it off, 25 taps leave
  // the count at 0 and the flag false.
  const bool prodOpen = featureTestPageEnabledInProdBuild();
  const Case cases[] = {
      {"19 taps count", M::loaded, DistributionChannel::desktopOther, Environment::dev, false, false, 19, 19, false},
      {"20th tap unlocks and resets", M::loaded, DistributionChannel::desktopOther, Environment::dev, false, false,
       20, 0, true},
      {"21st tap counts from 0 until the flag lands", M::loaded, DistributionChannel::desktopOther,
       Environment::dev, false, false, 21, 0, true},
      {"already unlocked: taps leave the count", M::loaded, DistributionChannel::desktopOther, Environment::dev,
       true, false, 5, 0, true},
      {"no app info (loading) resets", M::loading, DistributionChannel::desktopOther, Environment::dev, false,
       false, 25, 0, false},
      {"no app info (failed) resets", M::failed, DistributionChannel::desktopOther, Environment::dev, false, false,
       25, 0, false},
      {"channel that does not allow it resets", M::loaded, DistributionChannel::androidGooglePlay, Environment::dev, false,
       false, 25, 0, false},
      {"rejected write: flag stays false, count already 0", M::loaded, DistributionChannel::desktopOther,
       Environment::dev, false, true, 20, 0, false},
      {"prod without the option resets", M::loaded, DistributionChannel::desktopOther, Environment::prod, false,
       false, prodOpen ? 20 : 25, 0, prodOpen},
      {"prodMock counts like dev", M::loaded, DistributionChannel::desktopOther, Environment::prodMock, false, false,
       20, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = open(c);
    FeatureTestUnlockCounter counter;
    int writes = 0;
    for (int i = 0; i < c.taps; ++i) {
      // tap reports true for the tap that starts the unlock, not for the ones merely counted.
      if (counter.tap(*container)) ++writes;
      // The 21st case: the flag is already set when the next tap comes.
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.count(), c.countAfter);
    EXPECT_EQ(container->read(Preferences::featureTestPageUnlocked), c.unlockedAfter);
    // An upper bound rather than an exact number, because rows that are refused or already
    // unlocked start no unlock.
    EXPECT_LE(writes, 1);
    finishLoading();
    // finishLoading completes the gate in each round, so without a new one the loading row would
    // find it open and would not be pending.
    gate = Completer<>();
  }
}

// A 19-tap counter that goes (the pane closes) leaves nothing behind.
TEST_F(FeatureTestUnlock, NineteenThenLeaveStartsAgain) {
  Case c{"leave"};
  auto container = open(c);
  {
    FeatureTestUnlockCounter first;
    for (int i = 0; i < 19; ++i) first.tap(*container);
    EXPECT_EQ(first.count(), 19);
  }
  FeatureTestUnlockCounter second;
  // Together with the first counter this makes 38 taps on one container, so a count kept outside
  // the counter object would have unlocked long before.
  for (int i = 0; i < 19; ++i) EXPECT_FALSE(second.tap(*container));
  EXPECT_FALSE(container->read(Preferences::featureTestPageUnlocked));
  EXPECT_TRUE(second.tap(*container));
}

// The entry on the home screen: the gate and the flag, never the flag alone.
TEST_F(FeatureTestUnlock, EntryNeedsGateAndFlag) {
  struct Row {
    DistributionChannel channel;
    Environment environment;
    bool flag;
    bool visible;
  };
  const bool prodOpen = featureTestPageEnabledInProdBuild();
  // The Google Play row has its flag set and still stays hidden, which a check of the flag alone
  // would miss.
  const Row rows[] = {
      {DistributionChannel::desktopOther, Environment::dev, true, true},
      {DistributionChannel::desktopOther, Environment::dev, false, false},
      {DistributionChannel::androidGooglePlay, Environment::dev, true, false},
      {DistributionChannel::desktopOther, Environment::prod, true, prodOpen},
  };
  for (const auto& r : rows) {
    Case c{"entry"};
    c.channel = r.channel;
    c.environment = r.environment;
    c.unlockedBefore = r.flag;
    auto container = open(c);
    EXPECT_EQ(featureTestEntryVisible(*container), r.visible) << enumName(r.channel).toStdString() << " " << r.flag;
  }
}

// The third argument is the build option. It opens prod for an allowed channel, but it does not
// lift the channel rule: Google Play stays refused in dev even with the option on.
TEST(FeatureTestGate, ChannelAndEnvironmentAndOption) {
  EXPECT_TRUE(featureTestPageAllowed(DistributionChannel::desktopOther, Environment::dev, false));
  EXPECT_FALSE(featureTestPageAllowed(DistributionChannel::desktopOther, Environment::prod, false));
  EXPECT_TRUE(featureTestPageAllowed(DistributionChannel::desktopOther, Environment::prod, true));
  EXPECT_FALSE(featureTestPageAllowed(DistributionChannel::androidGooglePlay, Environment::dev, true));
  // The default build leaves the option off.
  EXPECT_FALSE(featureTestPageEnabledInProdBuild());
}

}  // namespace
}  // namespace zorva
