/*
 * Tests the small state holders behind the home screen: the map controller, the map zoom, the
 * draggable sheet, the background dim and the country filter. Each test makes its own container,
 * acts through a notifier and reads the provider back. A recording camera replaces the real map,
 * and the zoom test also needs preferences loaded from a temporary file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/preferences/shared_preferences_provider.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/map_controller.h"
#include "run_task.h"

namespace zorva {
namespace {

class RecordingCamera : public MapCamera {
 public:
  void animateCamera(const LatLng& c, double z, QEasingCurve::Type curve, int ms) override {
    moves.push_back({c, z, curve, ms});
    // Takes on the target zoom at once instead of animating, so zoom() reports the last requested
    // value right after a move.
    current = z;
  }
  double zoom() const override { return current; }
  struct Move {
    LatLng center;
    double zoom;
    QEasingCurve::Type curve;
    int ms;
  };
  std::vector<Move> moves;
  double current = 2.43;
};

TEST(MapControllerTest, WithoutAMapMovesDoNothingAndTheZoomIsUnknown) {
  ProviderContainer c;
  // Reading the provider's value throws while no map is attached, yet its notifier can be used;
  // moves are then ignored and the zoom is empty.
  EXPECT_THROW(c.read(mapControllerProvider), MapControllerUnimplemented);
  auto map = c.read(mapControllerProvider.notifier());
  EXPECT_FALSE(map->hasMap());
  EXPECT_NO_THROW(map->animateOut({35.6, 139.7}));
  EXPECT_FALSE(map->zoom().has_value());

  auto camera = std::make_shared<RecordingCamera>();
  map->attach(camera);
  map->animateOut({35.6, 139.7});
  map->animateIn({1, 2});
  map->animateTo({3, 4}, 3);
  ASSERT_EQ(camera->moves.size(), 3u);
  // animateOut and animateIn were given no zoom, so 5 and 4 are their own defaults, while
  // animateTo passes on the 3 it was given.
  EXPECT_EQ(camera->moves[0].zoom, 5);
  EXPECT_EQ(camera->moves[0].curve, QEasingCurve::OutCubic);
  EXPECT_EQ(camera->moves[1].zoom, 4);
  EXPECT_EQ(camera->moves[1].curve, QEasingCurve::InCubic);
  EXPECT_EQ(camera->moves[2].curve, QEasingCurve::InOutCubic);
  EXPECT_EQ(camera->moves[2].ms, 500);
  EXPECT_EQ(map->zoom(), 3);
}

TEST(HomeStateHoldersTest, ZoomFollowsThePreferenceAndChangesOnlyWhenDifferent) {
  QTemporaryDir dir;
  const QString path = dir.filePath("preferences.json");
  ProviderContainer c({preferencesFilePathProvider.overrideWith([path](Ref) { return path; })});
  test::runTask(readFuture(c, sharedPreferencesProvider));
  // The directory is new and holds no stored zoom, so this is the starting value used without one.
  EXPECT_EQ(c.read(mapZoomNotifierProvider), 2.43);
  int changes = 0;
  Subscription sub = c.listen(mapZoomNotifierProvider, [&](auto, auto) { ++changes; });
  auto zoom = c.read(mapZoomNotifierProvider.notifier());
  zoom->updateZoom(2.43);
  EXPECT_EQ(changes, 0);
  zoom->updateZoom(4);
  zoom->updateZoom(NAN);
  zoom->updateZoom(NAN);
  // Going from 2.43 to 4 is one change and from 4 to NaN another. The second NaN counts as well,
  // because NaN never compares equal to itself, which makes 3.
  EXPECT_EQ(changes, 3);
}

TEST(HomeStateHoldersTest, SheetCollapseAndDim) {
  ProviderContainer c;
  auto sheet = c.read(draggableSheetProvider.notifier());
  // Held for the whole test so the sheet provider keeps a listener between collapse(), reset() and
  // the reads.
  Subscription keep = c.listen(draggableSheetProvider, [](auto, auto) {});
  sheet->collapse();
  EXPECT_TRUE(c.read(draggableSheetProvider).shouldCollapse);
  EXPECT_EQ(c.read(draggableSheetProvider).toString(), "DraggableSheetState(shouldCollapse: true)");
  sheet->reset();
  EXPECT_FALSE(c.read(draggableSheetProvider).shouldCollapse);

  // Dim is the extent's share of the range from 0.2 to 0.8: at 0.5 it is 0.3 / 0.6 = 0.5. The
  // second row has a share of 0.000005 and must still give 0 within 1e-12, so a tiny offset from
  // the minimum is treated as being at the minimum.
  const std::vector<std::pair<double, double>> cases{
      {0.2, 0}, {0.2 + 0.000005 * 0.6, 0}, {0.8, 1}, {0.5, 0.5}};
  for (auto [extent, dim] : cases) {
    EXPECT_TRUE(sheet->handleScrollNotification(extent, c, 0.2, 0.8));
    EXPECT_NEAR(c.read(backgroundDimProvider), dim, 1e-12) << extent;
  }
  // A sheet with a single size (a very short window): no dim, not NaN.
  EXPECT_TRUE(sheet->handleScrollNotification(0.8, c, 0.8, 0.8));
  // The loop left the dim at 0.5, so reading 0 shows that this call wrote a new value. Dividing by
  // the empty range would have been 0 / 0.
  EXPECT_EQ(c.read(backgroundDimProvider), 0);
  c.read(countryFilterProvider.notifier())->set("JP");
  EXPECT_EQ(c.read(countryFilterProvider), QString("JP"));
}

}  // namespace
}  // namespace zorva
