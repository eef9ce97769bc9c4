/*
 * Checks the bundled label tiles of the map and how they look when drawn over the base tiles. The
 * first test walks the tile resources, the second draws the same view without labels and with two
 * languages and compares pixels, and the last measures the resource archives on disk. Tests that
 * read or draw tiles first register the built-in resources, since the ":/" paths resolve only
 * after that.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include "background_task.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "platform/map/map_tile_cache.h"
#include "platform/map/map_view.h"
#include "platform/map/web_mercator.h"

namespace zorva {
namespace {

const QString kTiles = QStringLiteral("assets/maps/mapDynamicSummer/{z}/{x}/{y}.webp");
// Only %1 is filled in; {z}, {x} and {y} stay in the string as placeholders, as in kTiles.
QString labelsOf(const char* language) {
  return QStringLiteral("assets/maps/font/mapDynamicSummer/%1/{z}/{x}/{y}.png").arg(QLatin1String(language));
}

// The built-in theme's label tiles of a language and zoom, as bundled.
QStringList labelTiles(const char* language, int z) {
  QStringList out;
  // The tiles lie one level down, in a directory for each x, so the walk has to include
  // subdirectories.
  QDirIterator it(
      QStringLiteral(":/assets/maps/font/mapDynamicSummer/%1/%2").arg(QLatin1String(language)).arg(z),
      QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

// Renders one settled frame of a map that is never shown, with a cache of its own so that no tiles
// carry over from an earlier call.
QImage drawMap(const std::vector<MapTileLayer>& layers, GeoPoint centre, double zoom) {
  MapTileCache cache;
  MapView map({}, cache);
  map.resize(1280, 800);
  map.setTileLayers(layers);
  map.move(centre, zoom);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The grab makes the hidden widget paint, and the pending loads are counted after it, so
        // loads begun by that paint are waited for too.
        map.grab();
        return cache.pendingLoads() == 0;
      },
      10000));
  // The settled frame: smooth again.
  test::pumpUntil([&] { return !map.isMoving(); }, 5000);
  return map.grab().toImage();
}

TEST(HomeMapLabelsTest, OnlyTilesWithANameAreBundledInEnglishAndSimplifiedChinese) {
  ASSERT_TRUE(registerBuiltInMapTiles());
  for (const char* language : {"en", "zh_hans"}) {
    for (int z = 1; z <= 5; ++z) {
      const QStringList tiles = labelTiles(language, z);
      EXPECT_FALSE(tiles.isEmpty()) << language << " z" << z;
      // At zoom 3 the grid has 8 x 8 = 64 tiles, so fewer than 32 may be bundled.
      if (z >= 3)
        EXPECT_LT(tiles.size(), (1 << z) * (1 << z) / 2)
            << language << " z" << z << ": the oceans have no names";
    }
    // Every bundled tile carries some ink on a transparent ground.
    for (const QString& path : labelTiles(language, 3)) {
      const QImage img(path);
      ASSERT_EQ(img.size(), QSize(256, 256)) << path.toStdString();
      int ink = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ink += qAlpha(img.pixel(x, y)) > 0;
      EXPECT_GT(ink, 0) << path.toStdString();
      EXPECT_LT(ink, 256 * 256 / 2) << path.toStdString();
    }
    // Mid Pacific at zoom 5: no country, no tile.
    const QPointF p = web_mercator::project({-30, -140}, 5) / web_mercator::kTileSize;
    // Projected pixels divided by the tile size give the column and row: longitude -140 at zoom 5
    // is 40 / 360 * 32 = 3.55, so column 3.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral(":/assets/maps/font/mapDynamicSummer/%1/5/%2/%3.png")
                                       .arg(QLatin1String(language))
                                       .arg(int(p.x()))
                                       .arg(int(p.y()))));
  }
}

TEST(HomeMapLabelsTest, TheLabelLayerIsDrawnOverTheTilesInTheInterfaceLanguage) {
  ASSERT_TRUE(registerBuiltInMapTiles());
  const GeoPoint centre{30, 10};
  const QImage tiles = drawMap({{kTiles}}, centre, 3);
  const QImage en = drawMap({{kTiles}, {labelsOf("en")}}, centre, 3);
  const QImage zh = drawMap({{kTiles}, {labelsOf("zh_hans")}}, centre, 3);
  QDir().mkpath("../screens");
  en.save("../screens/home_map_labels_1280x800_en.png");
  zh.save("../screens/home_map_labels_1280x800_zh_hans.png");
  auto differing = [](const QImage& a, const QImage& b) {
    // Every second pixel both ways is compared: 640 x 400 samples, of which more than 500 must
    // differ.
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
      for (int x = 0; x < a.width(); x += 2) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  EXPECT_GT(differing(tiles, en), 500) << "names over the land";
  EXPECT_GT(differing(en, zh), 500) << "each language its own names";
}

TEST(HomeMapLabelsTest, TheMapAssetsStayUnderTenMegabytes) {
  const QDir bin(QCoreApplication::applicationDirPath());
  qint64 bytes = 0;
  for (const char* file : {"map_tiles.rcc", "map_theme_art.rcc"}) {
    ASSERT_TRUE(bin.exists(QLatin1String(file))) << file;
    bytes += QFileInfo(bin.filePath(QLatin1String(file))).size();
  }
  // The limit is in decimal megabytes, 10,000,000 bytes for both archives together.
  EXPECT_LT(bytes, 10ll * 1000 * 1000);
}

}  // namespace
}  // namespace zorva
