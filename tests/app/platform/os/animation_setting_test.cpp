/*
 * Turns desktop settings text into a decision on animations and follows that decision into the
 * theme. Two parsers give an optional answer, a chooser takes the first clear one from an ordered
 * list of readers, and a follower runs a read in the background and applies its result to the
 * shared ZorvaThemeHost. The first two tests only compare values; the last one pumps the event
 * loop until the host changes and then puts the host back.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <memory>

#include "foundation/theme/zorva_theme.h"
#include "platform/os/animation_setting.h"
#include "platform/ui/platform_animation_setting.h"

namespace zorva {
namespace {

TEST(AnimationSettingTest, GnomeAndKdeTextsDecideOnlyWhenTheyAreClear) {
  struct Case {
    const char* text;
    std::optional<bool> off;
  };
  for (const Case& c :
       {Case{"false\n", true}, Case{"true\n", false}, Case{"  false  ", true}, Case{"", std::nullopt},
        Case{"No such schema “org.gnome.desktop.interface”", std::nullopt}}) {
    EXPECT_EQ(gnomeAnimationsOff(c.text), c.off) << c.text;
  }
  for (const Case& c : {
           Case{"[KDE]\nAnimationDurationFactor=0\n", true},
           Case{"[General]\nfont=x\n\n[KDE]\nAnimationDurationFactor = 0.0\n", true},
           Case{"[KDE]\nAnimationDurationFactor=0.5\n", false},
           Case{"[KDE]\nSingleClick=false\n", std::nullopt},
           // The key counts only in its own group.
           Case{"[KWin]\nAnimationDurationFactor=0\n", std::nullopt},
           Case{"[KDE]\nAnimationDurationFactor=fast\n", std::nullopt},
           Case{"[KDE]\nAnimationDurationFactor=0x\n", std::nullopt},
           Case{"", std::nullopt},
       }) {
    EXPECT_EQ(kdeAnimationsOff(c.text), c.off) << c.text;
  }
}

TEST(AnimationSettingTest, GnomeFirstThenKdeElseAnimationsOn) {
  // Makes a reader that returns fixed text; nullopt means that no text could be read at all.
  auto text = [](std::optional<std::string> t) { return [t] { return t; }; };
  // Both sources are clear here and contradict each other, so this pair shows that the order of
  // the readers decides.
  EXPECT_TRUE(animationsOffFrom({text("false"), text("[KDE]\nAnimationDurationFactor=1")}));
  EXPECT_FALSE(animationsOffFrom({text("true"), text("[KDE]\nAnimationDurationFactor=0")}));
  // A GNOME answer that is no answer leaves the decision to KDE.
  EXPECT_TRUE(animationsOffFrom({text("garbage"), text("[KDE]\nAnimationDurationFactor=0")}));
  EXPECT_TRUE(animationsOffFrom({text(std::nullopt), text("[KDE]\nAnimationDurationFactor=0")}));
  EXPECT_FALSE(animationsOffFrom({text(std::nullopt), text(std::nullopt)}));
  EXPECT_FALSE(animationsOffFrom({}));
}

TEST(AnimationSettingTest, FollowerAppliesTheReadOffTheUiThreadAndKeepsAnimationsOnWhenTheReadFails) {
  auto& host = ui::ZorvaThemeHost::instance();
  // Keeps processing events while it waits, for at most five seconds. The last done() call makes a
  // timeout come back as false.
  auto pump = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  };
  // Atomic because the reader writes it on another thread while the test reads it here.
  std::atomic<bool> offUiThread{false};
  QThread* ui = QThread::currentThread();
  std::unique_ptr<QObject> follower(followPlatformAnimationSetting(nullptr, [&] {
    offUiThread = QThread::currentThread() != ui;
    return true;
  }));
  ASSERT_TRUE(pump([&] { return host.disableAnimations(); }));
  EXPECT_TRUE(offUiThread);

  // The host still holds true from the first follower, so a change to false proves that a failed
  // read is applied as animations on.
  follower.reset(
      followPlatformAnimationSetting(nullptr, []() -> bool { throw std::runtime_error("no settings"); }));
  EXPECT_TRUE(pump([&] { return !host.disableAnimations(); }));
  host.setDisableAnimations(false);
}

}  // namespace
}  // namespace zorva
