#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/map/map_tile_cache.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_view.h"
#include "platform/map/web_mercator.h"

namespace zorva {
namespace {

TEST(WebMercatorTest, ProjectsTheWorldOntoTilesAndBack) {
  namespace wm = web_mercator;
  EXPECT_EQ(wm::project({0, 0}, 0), QPointF(128, 128));
  EXPECT_EQ(wm::project({0, -180}, 1).x(), 0);
  EXPECT_NEAR(wm::project({wm::kMaxLatitude, 0}, 2).y(), 0, 1e-6);
  const GeoPoint tokyo{35.68, 139.69};
  const GeoPoint back = wm::unproject(wm::project(tokyo, 4.3), 4.3);
  EXPECT_NEAR(back.latitude, tokyo.latitude, 1e-9);
  EXPECT_NEAR(back.longitude, tokyo.longitude, 1e-9);
}

TEST(MapTileLayerTest, AssetsAreResourcesOtherAddressesFiles) {
  EXPECT_EQ(mapTilePath({"assets/maps/t/{z}/{x}/{y}.webp"}, 3, 5, 2), ":/assets/maps/t/3/5/2.webp");
  EXPECT_EQ(mapTilePath({"/var/maps/{z}-{x}-{y}.png"}, 1, 0, 1), "/var/maps/1-0-1.png");
}

QString writeImage(const QTemporaryDir& dir, const QString& name, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString path = dir.filePath(name);
  EXPECT_TRUE(img.save(path, "PNG"));
  return path;
}

TEST(MapTileCacheTest, DecodesOnAWorkerAndRefusesOversizedOrBrokenTiles) {
  QTemporaryDir dir;
  const QString ok = writeImage(dir, "ok.png", {256, 256});
  const QString big = writeImage(dir, "big.png", {1025, 16});
  QFile broken(dir.filePath("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();

  MapTileCache cache;
  int ready = 0;
  cache.setOnTileReady([&] { ++ready; });
  // Never decoded on the caller's thread: the first ask gives nothing.
  EXPECT_EQ(cache.find(ok), nullptr);
  EXPECT_EQ(cache.find(big), nullptr);
  EXPECT_EQ(cache.find(broken.fileName()), nullptr);
  EXPECT_EQ(cache.pendingLoads(), 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
  EXPECT_EQ(ready, 1);
  ASSERT_NE(cache.find(ok), nullptr);
  EXPECT_EQ(cache.find(ok)->size(), QSize(256, 256));
  EXPECT_EQ(cache.find(big), nullptr);
  EXPECT_EQ(cache.find(broken.fileName()), nullptr);
  EXPECT_EQ(cache.pendingLoads(), 0) << "a failed tile is not read again";
  // The tile file is closed once read: it can be replaced at once.
  EXPECT_TRUE(QFile::remove(ok));
}

TEST(MapTileCacheTest, KeepsUnderItsByteCapDroppingTheLeastRecentlyDrawn) {
  QTemporaryDir dir;
  const qint64 tileBytes = 256 * 256 * 4;
  MapTileCache cache(tileBytes * 2);
  QStringList paths;
  for (int i = 0; i < 3; ++i) paths << writeImage(dir, QString("t%1.png").arg(i), {256, 256});
  for (const QString& p : paths.mid(0, 2)) cache.find(p);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
  ASSERT_NE(cache.find(paths[0]), nullptr);  // t0 drawn last
  cache.find(paths[2]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
  EXPECT_LE(cache.bytes(), tileBytes * 2);
  EXPECT_NE(cache.find(paths[0]), nullptr);
  EXPECT_NE(cache.find(paths[2]), nullptr);
  EXPECT_EQ(cache.pendingLoads(), 0);
  EXPECT_EQ(cache.find(paths[1]), nullptr) << "the least recently drawn went";
}

TEST(MapViewTest, CameraStaysInTheZoomRangeAndInsideTheWorld) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  int changes = 0;
  map.addCameraListener([&] { ++changes; });

  EXPECT_TRUE(map.move({0, 0}, 9));
  EXPECT_DOUBLE_EQ(map.zoom(), 5.0);
  EXPECT_TRUE(map.move({0, 0}, 1.7));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.7);
  // At 1.51 the world is 728 px tall, less than the 800 px view: refused.
  EXPECT_FALSE(map.move({10, 10}, 1.51));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.7);
  // A centre near the pole is pulled down until the view touches the top edge.
  EXPECT_TRUE(map.move({84, 0}, 3));
  EXPECT_NEAR(map.screenPoint({web_mercator::kMaxLatitude, 0}).y(), 0, 1e-6);
  EXPECT_EQ(changes, 3);
  // A smaller window may show the whole range.
  map.resize(400, 500);
  EXPECT_TRUE(map.move({0, 0}, 1.51));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.51);
}

TEST(MapViewTest, WheelZoomKeepsThePointUnderTheCursor) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  map.move({20, 10}, 3);
  const QPointF cursor(300, 200);
  const GeoPoint under = map.pointAt(cursor);
  QWheelEvent wheel(cursor, map.mapToGlobal(cursor), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(&map, &wheel);
  EXPECT_GT(map.zoom(), 3);
  const QPointF after = map.screenPoint(under);
  EXPECT_NEAR(after.x(), cursor.x(), 1e-6);
  EXPECT_NEAR(after.y(), cursor.y(), 1e-6);
}

}  // namespace
}  // namespace zorva
