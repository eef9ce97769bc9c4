/*
 * Checks the map from projection arithmetic up to gestures. Painting the view asks the cache for
 * tiles by path; a miss queues a load on a worker and returns null, so tests wait until
 * pendingLoads() is zero before they look at pixels. Tiles are written to temporary folders in
 * plain colours, which lets a single pixel tell which tile was drawn. Camera tests read the zoom
 * and convert between screen and geographic points instead.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGestureEvent>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>
#include "background_task.h"

#include "platform/map/map_tile_cache.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_view.h"
#include "platform/map/web_mercator.h"

namespace zorva {
namespace {

TEST(WebMercatorTest, ProjectsTheWorldOntoTilesAndBack) {
  namespace wm = web_mercator;
  // At zoom 0 the world is a single 256 px tile, so its centre lies at 128, 128. Each zoom level
  // doubles the size.
  EXPECT_EQ(wm::project({0, 0}, 0), QPointF(128, 128));
  EXPECT_EQ(wm::project({0, -180}, 1).x(), 0);
  EXPECT_NEAR(wm::project({wm::kMaxLatitude, 0}, 2).y(), 0, 1e-6);
  const GeoPoint tokyo{35.68, 139.69};
  const GeoPoint back = wm::unproject(wm::project(tokyo, 4.3), 4.3);
  EXPECT_NEAR(back.latitude, tokyo.latitude, 1e-9);
  EXPECT_NEAR(back.longitude, tokyo.longitude, 1e-9);
}

TEST(MapTileLayerTest, AssetsAreResourcesOtherAddressesFiles) {
  // A relative address becomes a resource path with ":/" in front, an absolute one stays a file
  // path. The numbers are zoom, x and y in that order.
  EXPECT_EQ(mapTilePath({"assets/maps/t/{z}/{x}/{y}.webp"}, 3, 5, 2), ":/assets/maps/t/3/5/2.webp");
  EXPECT_EQ(mapTilePath({"/var/maps/{z}-{x}-{y}.png"}, 1, 0, 1), "/var/maps/1-0-1.png");
}

// Uses EXPECT because the ASSERT macros return without a value and so do not compile in a function
// that returns one.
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
  // It has 16400 pixels, fewer than the 65536 of the good tile, so it is the side length that gets
  // it refused.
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
  // Three loads have ended but the callback ran once: one tile became drawable.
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
  // A decoded tile takes 262144 bytes at four bytes per pixel, so the cap of 524288 holds exactly
  // two.
  const qint64 tileBytes = 256 * 256 * 4;
  MapTileCache cache(tileBytes * 2);
  QStringList paths;
  for (int i = 0; i < 3; ++i) paths << writeImage(dir, QString("t%1.png").arg(i), {256, 256});
  for (const QString& p : paths.mid(0, 2)) cache.find(p);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
  // The lookup itself counts as use. It makes t1 the oldest entry, which then has to give way to
  // t2.
  ASSERT_NE(cache.find(paths[0]), nullptr);  // t0 drawn last
  cache.find(paths[2]);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
  EXPECT_LE(cache.bytes(), tileBytes * 2);
  EXPECT_NE(cache.find(paths[0]), nullptr);
  EXPECT_NE(cache.find(paths[2]), nullptr);
  EXPECT_EQ(cache.pendingLoads(), 0);
  // Asked last on purpose: a miss queues a new load, which could push out one of the tiles checked
  // above.
  EXPECT_EQ(cache.find(paths[1]), nullptr) << "the least recently drawn went";
}

TEST(MapTileCacheTest, OpaqueTilesAreKeptWithoutAlphaTransparentOnesWithIt) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QColor fill;
    std::optional<QColor> corner;
    QImage::Format kept;
  };
  // One pixel with alpha 254 instead of 255 is enough to keep the alpha channel.
  const Case cases[] = {
      {"opaque", Qt::red, std::nullopt, QImage::Format_RGB32},
      {"one see-through pixel", Qt::red, QColor(0, 0, 0, 254), QImage::Format_ARGB32_Premultiplied},
      {"label overlay", Qt::transparent, QColor(Qt::black), QImage::Format_ARGB32_Premultiplied},
  };
  MapTileCache cache;
  for (const Case& c : cases) {
    // Every case is saved from an image with an alpha channel, so the format kept has to follow
    // from the pixels and not from the file.
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(c.fill);
    if (c.corner) img.setPixelColor(255, 255, *c.corner);
    const QString path = dir.filePath(QString::fromLatin1(c.name) + ".png");
    ASSERT_TRUE(img.save(path, "PNG"));
    cache.find(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.pendingLoads() == 0; }, 5000));
    const QImage* kept = cache.find(path);
    ASSERT_NE(kept, nullptr) << c.name;
    EXPECT_EQ(kept->format(), c.kept) << c.name;
    EXPECT_EQ(kept->pixelColor(255, 255).alpha(), c.corner ? c.corner->alpha() : 255) << c.name;
  }
}

// A map over tiles in a folder: zoom 1 blue; zoom 2, when asked for, blue
// on the left half of each tile and green on the right.
struct FolderMap {
  explicit FolderMap(bool zoom2) : map(options(), cache) {
    auto write = [&](int z, int x, int y, bool split) {
      QImage img(256, 256, QImage::Format_RGB32);
      img.fill(Qt::blue);
      // The painter is a temporary and ends with this statement, before the image is saved.
      if (split) QPainter(&img).fillRect(128, 0, 128, 256, Qt::green);
      QDir().mkpath(dir.filePath(QString("%1/%2").arg(z).arg(x)));
      img.save(dir.filePath(QString("%1/%2/%3.png").arg(z).arg(x).arg(y)), "PNG");
    };
    for (int x = 0; x < 2; ++x)
      for (int y = 0; y < 2; ++y) write(1, x, y, false);
    // Without zoom2 the condition fails at once and no zoom-2 file exists. With it, all 4 x 4
    // tiles are written.
    for (int x = 0; zoom2 && x < 4; ++x)
      for (int y = 0; y < 4; ++y) write(2, x, y, true);
    map.resize(512, 512);
    map.setTileLayers({MapTileLayer{dir.filePath("{z}/{x}/{y}.png")}});
  }
  // Static because it runs in the initialiser of map, before the object is complete.
  static MapOptions options() {
    // Lowers the limit so that the camera may go to zoom 1, where the 512 px world just fills the
    // 512 px view.
    MapOptions o;
    o.minZoom = 1;
    return o;
  }
  // grab() paints the widget, so reading a pixel also asks the cache for the tiles in view.
  QColor centre() { return map.grab().toImage().pixelColor(256, 256); }
  // Pixels of the middle row that are neither blue nor green.
  int blended() {
    const QImage img = map.grab().toImage();
    int mixed = 0;
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, 256);
      // The comparison adds 0 or 1. The tiles hold pure blue and pure green, so a pixel with both
      // comes from smoothing at an edge.
      mixed += c.blue() > 0 && c.green() > 0;
    }
    return mixed;
  }
  void loadAll() {
    // Each try paints first, because only painting requests tiles; otherwise the count could be
    // zero before anything was asked for. A timeout leaves this function only, and the test goes
    // on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          map.grab();
          return cache.pendingLoads() == 0;
        },
        5000));
  }

  // The order matters: map uses cache and is destroyed before it, and the folder goes last.
  QTemporaryDir dir;
  MapTileCache cache;
  MapView map;
};

TEST(MapViewTest, ATileOnItsWayShowsItsParentAMissingOneLeavesTheBackground) {
  FolderMap m(false);
  m.map.move({0, 0}, 1);
  // The zoom-1 tiles must be in the cache before the zoom changes, or there would be no parent to
  // show.
  m.loadAll();
  EXPECT_EQ(m.centre(), QColor(Qt::blue));
  m.map.move({0, 0}, 2);
  // Asked for, not read yet: the zoom-1 tile stands in.
  EXPECT_EQ(m.centre(), QColor(Qt::blue));
  m.loadAll();
  // There is no zoom-2 tile (a label layer has few): nothing stands in.
  EXPECT_EQ(m.centre(), QColor::fromRgba(0xFFE0E0E0));
}

TEST(MapViewTest, ScaledTilesAreSmoothOnlyOnceTheCameraSettles) {
  FolderMap m(true);
  m.map.show();
  m.map.move({0, 0}, 2);
  m.loadAll();
  // Between levels the tiles are stretched: 2 to the power 0.3 is about 1.23, so a 256 px tile
  // covers about 315 px.
  m.map.move({0, 0}, 2.3);
  EXPECT_TRUE(m.map.isMoving());
  EXPECT_EQ(m.blended(), 0) << "a hard step between blue and green while moving";
  int paints = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* n) : n(n) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      // False passes the event on, so the map still paints.
      return false;
    }
  } counter(&paints);
  // Installed after blended(), whose grab paints too. From here on the test triggers no paint
  // itself, so the one counted comes from the map.
  m.map.installEventFilter(&counter);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m.map.isMoving() && paints > 0; }, 2000))
      << "the settled frame is painted";
  EXPECT_GT(m.blended(), 0) << "smoothed once settled";
}

TEST(MapViewTest, CameraStaysInTheZoomRangeAndInsideTheWorld) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  int changes = 0;
  map.addCameraListener([&] { ++changes; });

  EXPECT_TRUE(map.move({0, 0}, 9));
  // The request for 9 is accepted but held at the upper limit of 5.
  EXPECT_DOUBLE_EQ(map.zoom(), 5.0);
  // At 1.7 the world is about 832 px tall, just more than the 800 px view.
  EXPECT_TRUE(map.move({0, 0}, 1.7));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.7);
  // At 1.51 the world is 728 px tall, less than the 800 px view: refused.
  EXPECT_FALSE(map.move({10, 10}, 1.51));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.7);
  // A centre near the pole is pulled down until the view touches the top edge.
  EXPECT_TRUE(map.move({84, 0}, 3));
  EXPECT_NEAR(map.screenPoint({web_mercator::kMaxLatitude, 0}).y(), 0, 1e-6);
  // The three accepted moves notify, adjusted or not; the refused one does not.
  EXPECT_EQ(changes, 3);
  // A smaller window may show the whole range.
  map.resize(400, 500);
  // The 728 px world is now taller than the 500 px view, so the zoom refused before is allowed.
  EXPECT_TRUE(map.move({0, 0}, 1.51));
  EXPECT_DOUBLE_EQ(map.zoom(), 1.51);
}

TEST(MapViewTest, WheelZoomKeepsThePointUnderTheCursor) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  map.move({20, 10}, 3);
  const QPointF cursor(300, 200);
  // Taken before the zoom and away from the centre, so that zooming about the centre instead would
  // shift it and fail the test.
  const GeoPoint under = map.pointAt(cursor);
  QWheelEvent wheel(cursor, map.mapToGlobal(cursor), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&map, &wheel);
  EXPECT_GT(map.zoom(), 3);
  const QPointF after = map.screenPoint(under);
  EXPECT_NEAR(after.x(), cursor.x(), 1e-6);
  EXPECT_NEAR(after.y(), cursor.y(), 1e-6);
}

TEST(MapViewTest, DoubleTapZoomsInADragAfterItZoomsWithTheDragAPinchAboutItsStart) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  map.show();
  const QPoint at(300, 200);
  // The zoom is the one expected after the gesture; each case starts at 3.
  struct Case {
    const char* name;
    std::function<void()> gesture;
    double zoom;
  };
  // Mouse events as the window delivers them, the button held where it is.
  auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // A move changes no button, so it reports none as its cause while the left one stays in the
    // held set.
    QMouseEvent e(type, p, map.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held, {});
    QCoreApplication::sendEvent(&map, &e);
  };
  // Two clicks, the second one held: press, release, press and double click.
  auto doubleTapHeld = [&] {
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonDblClick, at);
  };
  auto pinch = [&](double scale, Qt::GestureState state) {
    QPinchGesture g;
    // The start and current centres differ, so the final check can tell which of them the zoom is
    // anchored to.
    g.setStartCenterPoint(map.mapToGlobal(QPointF(at)));
    g.setCenterPoint(map.mapToGlobal(QPointF(at) + QPointF(200, 100)));  // moving fingers do not pan
    g.setTotalScaleFactor(scale);
    QGestureEvent e({&g});
    if (state == Qt::GestureFinished)
      QTest::mouseClick(&map, Qt::LeftButton, {}, at);  // a real click ends it
    else
      QCoreApplication::sendEvent(&map, &e);
  };
  const Case cases[] = {
      {"double tap",
       [&] {
         doubleTapHeld();
         send(QEvent::MouseButtonRelease, at);
         QTest::qWait(300);
       },
       4},
      {"double tap, drag down 75",
       [&] {
         doubleTapHeld();
         send(QEvent::MouseMove, at + QPoint(0, 30));
         // Zoom follows the distance from the press, not the sum of the moves: 75 px at 150 px per
         // level gives 3 + 0.5, whereas 30 + 75 would give 3.7.
         send(QEvent::MouseMove, at + QPoint(0, 75));
         send(QEvent::MouseButtonRelease, at + QPoint(0, 75));
         QTest::qWait(300);
       },
       3.5},
      {"double tap, drag up 150",
       [&] {
         doubleTapHeld();
         // Dragging up zooms out: 150 px is one whole level, from 3 to 2.
         send(QEvent::MouseMove, at - QPoint(0, 150));
         send(QEvent::MouseButtonRelease, at - QPoint(0, 150));
       },
       2},
      {"pinch out to twice the spread",
       [&] {
         pinch(1.5, Qt::GestureStarted);
         // The factor is the total since the pinch began. Twice the spread is one level, so 3
         // becomes 4; multiplying 1.5 by 2 would overshoot.
         pinch(2, Qt::GestureUpdated);
       },
       4},
      {"pinch in to half",
       [&] {
         pinch(0.5, Qt::GestureStarted);
         pinch(0.5, Qt::GestureFinished);
       },
       2},
  };
  for (const Case& c : cases) {
    // An animation left from the previous case would otherwise move the camera away from the
    // common start.
    map.stopAnimation();
    map.move({20, 10}, 3);
    const GeoPoint under = map.pointAt(at);
    c.gesture();
    // A double tap zooms through an animation driven by timers, late under load:
    // wait for it to land.
    test::pumpUntil([&] { return std::abs(map.zoom() - c.zoom) < 1e-6; }, 5000);
    // The wait above does not fail by itself; a zoom that never arrives shows up here, with the
    // name of its case.
    EXPECT_NEAR(map.zoom(), c.zoom, 1e-6) << c.name;
    const QPointF after = map.screenPoint(under);
    EXPECT_NEAR(after.x(), at.x(), 0.5) << c.name << ": the point under the fingers stays";
    EXPECT_NEAR(after.y(), at.y(), 0.5) << c.name;
  }
}

TEST(MapViewTest, PressingShowsTheClosedHandUntilReleaseOrAWheelTurn) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  map.move({20, 10}, 3);
  EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
  QTest::mousePress(&map, Qt::LeftButton, {}, {300, 200});
  EXPECT_EQ(map.cursor().shape(), Qt::ClosedHandCursor);
  // The event reports the left button as still held, yet the wheel turn has to end the drag and
  // open the hand.
  QWheelEvent wheel(QPointF(300, 200), map.mapToGlobal(QPointF(300, 200)), {}, {0, 120}, Qt::LeftButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&map, &wheel);
  EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
  // The release that belongs to the interrupted press must leave the cursor as it is.
  QTest::mouseRelease(&map, Qt::LeftButton, {}, {300, 200});
  EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
  QTest::mousePress(&map, Qt::LeftButton, {}, {300, 200});
  QTest::mouseRelease(&map, Qt::LeftButton, {}, {300, 200});
  EXPECT_EQ(map.cursor().shape(), Qt::OpenHandCursor);
}

}  // namespace
}  // namespace zorva
