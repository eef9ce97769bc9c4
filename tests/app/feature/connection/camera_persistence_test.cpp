/*
 * Checks how a stream of camera changes is thinned out into few zoom updates and fewer writes.
 * make() connects a CameraPersistence to a Recorded, and each test feeds changes, advances the
 * fake clock by hand and reads the two lists. The callbacks hold the Recorded by reference, so it
 * must outlive the camera.
 */
#include <gtest/gtest.h>

#include "feature/connection/presentation/ui/camera_persistence.h"
#include "platform/time/fake_clock.h"

namespace zorva {
namespace {

struct Recorded {
  std::vector<std::pair<LatLng, double>> writes;
  std::vector<double> zooms;
};

std::unique_ptr<CameraPersistence> make(FakeClock& clock, Recorded& r) {
  return std::make_unique<CameraPersistence>(
      clock, [&r](const LatLng& c, double z) { r.writes.push_back({c, z}); },
      [&r](double z) { r.zooms.push_back(z); });
}

TEST(CameraPersistenceTest, ABurstEndsInOneZoomUpdateAndOneWriteOnceSettled) {
  FakeClock clock;
  Recorded r;
  auto camera = make(clock, r);
  for (int i = 0; i < 10; ++i) {
    camera->cameraChanged({1.0 * i, 2}, 2 + 0.1 * i);
    clock.advance(Milliseconds{10});
  }
  EXPECT_TRUE(r.zooms.empty());
  EXPECT_TRUE(r.writes.empty()) << "no write while the camera moves";
  clock.advance(Milliseconds{40});  // 50 ms after the last change
  ASSERT_EQ(r.zooms.size(), 1u);
  EXPECT_DOUBLE_EQ(r.zooms[0], 2.9);
  // This makes 200 ms since the last change, which was i = 9: position {9, 2} and zoom 2 + 0.1 * 9
  // = 2.9.
  clock.advance(Milliseconds{150});
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].first, (LatLng{9, 2}));
  EXPECT_DOUBLE_EQ(r.writes[0].second, 2.9);
}

TEST(CameraPersistenceTest, ALongMoveWritesAtMostEvery500Ms) {
  FakeClock clock;
  Recorded r;
  auto camera = make(clock, r);
  for (int frame = 0; frame < 120; ++frame) {  // two seconds at 60 frames
    camera->cameraChanged({0, 1.0 * frame}, 3);
    clock.advance(Milliseconds{16});
  }
  // 120 frames of 16 ms make 1920 ms, which holds three full 500 ms intervals.
  EXPECT_GE(r.writes.size(), 3u);
  EXPECT_LE(r.writes.size(), 4u);
}

TEST(CameraPersistenceTest, ThePageGoingWritesTheCameraAndDropsThePendingZoom) {
  FakeClock clock;
  Recorded r;
  auto camera = make(clock, r);
  camera->cameraChanged({5, 6}, 4);
  clock.advance(Milliseconds{10});
  // Destruction itself must write. The time advanced afterwards shows that no timer fires late.
  camera.reset();
  clock.advance(Milliseconds{500});
  EXPECT_TRUE(r.zooms.empty());
  ASSERT_EQ(r.writes.size(), 1u);
  EXPECT_EQ(r.writes[0].first, (LatLng{5, 6}));
}

}  // namespace
}  // namespace zorva
