// A connection started before the window is resized across the desktop
// width and the scale steps ends as without the resize: one start, the
// connected card of the chosen country.
#include "home_end_to_end.h"

namespace zorva {
namespace {

class HomeConnectResizeTest : public HomeEndToEndTest {
 protected:
  // The service answers the start late, so the resizes fall inside it.
  QStringList leafSwitches() const override { return {"--on", "start=late:1500"}; }
};

TEST_F(HomeConnectResizeTest, AConnectionEndsThroughResizesAcrossTheDesktopWidthAndTheScaleSteps) {
  signInWithDeviceStatus("NORMAL");
  openHome();
  ASSERT_TRUE(waitUntil([&] { return userArrived(); }));
  doubleClickSingapore();
  ASSERT_TRUE(waitUntil([&] { return leaf.countFrames("start") == 1; }));
  ASSERT_NE(status(), CoreStatus::connected);
  for (const QSize s : {QSize(900, 800), QSize(500, 500), QSize(1280, 1100)}) {
    window->resize(s);
    page->resize(s);
    test::settle();
  }
  EXPECT_NE(status(), CoreStatus::connected) << "the start was still on its way";
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::connected; }))
      << "the tunnel service saw: " << leaf.logLines().join(" | ").toStdString();
  EXPECT_EQ(leaf.countFrames("start"), 1);
  ASSERT_TRUE(waitUntil([&] { return page->card()->content().buttonText == "Disconnect"; }));
  EXPECT_EQ(page->card()->content().title, "Singapore");
}

}  // namespace
}  // namespace zorva
