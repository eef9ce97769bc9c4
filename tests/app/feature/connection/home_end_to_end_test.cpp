// The home page as start-up wires it, over the fake backend (lines, the
// user's summary) and the fake tunnel service behind the real library: a
// double click on a country marker goes all the way to a started tunnel.
#include "home_end_to_end.h"

namespace zorva {
namespace {

TEST_F(HomeEndToEndTest, SignedInADoubleClickOnACountryConnectsAndTheCardOffersDisconnect) {
  signInWithDeviceStatus("NORMAL");
  openHome();
  ASSERT_TRUE(waitUntil([&] { return userArrived(); }));
  EXPECT_EQ(*status(), CoreStatus::disconnected);
  doubleClickSingapore();
  ASSERT_TRUE(waitUntil([&] { return status() == CoreStatus::connected; }))
      << "the tunnel service saw: " << leaf.logLines().join(" | ").toStdString();
  EXPECT_EQ(leaf.countFrames("start"), 1);
  ASSERT_EQ(leaf.configs().size(), 1);
  EXPECT_TRUE(leaf.configs().at(0).contains("vless")) << "Singapore's line went to the service";
  ASSERT_TRUE(waitUntil([&] { return page->card()->content().buttonText == "Disconnect"; }));
  EXPECT_EQ(page->card()->content().title, "Singapore");
}

TEST_F(HomeEndToEndTest, SignedOutADoubleClickOpensSignUpAndConnectsNothing) {
  openHome();
  doubleClickSingapore();
  ASSERT_TRUE(waitUntil([&] { return router->currentState().name() == SignUpRoute::kName; }))
      << router->currentState().name().toStdString();
  EXPECT_FALSE(anyStart());
  EXPECT_EQ(*status(), CoreStatus::disconnected);
}

TEST_F(HomeEndToEndTest, AQuotaBlockedDeviceGetsThePurchaseSheetAndConnectsNothing) {
  signInWithDeviceStatus("QUOTA_EXCEEDED");
  openHome();
  ASSERT_TRUE(waitUntil([&] { return userArrived(); }));
  doubleClickSingapore();
  ASSERT_TRUE(waitUntil([&] { return router->currentState().name() == PurchaseBottomSheetRoute::kName; }))
      << router->currentState().name().toStdString();
  EXPECT_FALSE(anyStart());
  EXPECT_EQ(*status(), CoreStatus::disconnected);
}

}  // namespace
}  // namespace zorva
