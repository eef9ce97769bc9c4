#include <gtest/gtest.h>
#include <QFont>
#include <QFontMetricsF>

#include "map_labels.h"

namespace {

using map_labels::Country;
using map_labels::Label;

// A square country, world pixels at zoom 0, its anchor in the middle.
Country squareCountry(const QString& name, QRectF square) {
  Country c;
  c.name = name;
  c.outline.addRect(square);
  c.area = square.width() * square.height();
  c.anchor = square.center();
  return c;
}

QFontMetricsF metrics() {
  QFont f(QStringLiteral("Manrope"));
  f.setPixelSize(12);
  return QFontMetricsF(f);
}

TEST(MapLabelPlacementTest, LongTableNamesGiveWayToTheCommonName) {
  struct Case {
    const char* code;
    const char* language;
    QString table;
    QString label;
  } cases[] = {
      {"IR", "en", "Iran, Islamic Republic of", "Iran"},
      {"LA", "en", "Lao People's Democratic Republic", "Laos"},
      {"CD", "en", "Congo, the Democratic Republic of the", "DR Congo"},
      {"SY", "ru", "Сирийская Арабская Республика", "Сирия"},
      {"EH", "zh_hans", "阿拉伯撒哈拉民主共和国", "西撒哈拉"},
      {"DE", "en", "Germany", "Germany"},  // short names stay as the table has them
      {"IR", "zh_hant", "伊朗", "伊朗"},   // a language without overrides
      {"IR", "ru", "Иран", "Иран"},        // overrides are per language
  };
  for (const Case& c : cases)
    EXPECT_EQ(map_labels::labelName(c.code, c.language, c.table), c.label) << c.code << " " << c.language;
}

TEST(MapLabelPlacementTest, ANameStepsAsideFromItsCountrysMarkerButStaysInside) {
  const Country land = squareCountry(QStringLiteral("Land"), {10, 10, 20, 20});
  const QPointF middle = land.anchor;
  const int zoom = 4;  // the square is 320 px wide there
  struct Case {
    const char* what;
    std::vector<QPointF> markers;
    int zoom;
    bool atAnchor;
  } cases[] = {
      {"no marker", {}, zoom, true},
      {"its own marker on the anchor", {middle}, zoom, false},
      {"a marker just over the border belongs to the neighbour", {QPointF(30.5, 20)}, zoom, true},
      {"far zooms: markers cover the land", {middle}, map_labels::kMarkersClearFromZoom - 1, true},
  };
  for (const Case& c : cases) {
    const auto labels = map_labels::placeLabels({land}, c.markers, metrics(), c.zoom, 5);
    ASSERT_EQ(labels.size(), 1u) << c.what;
    const Label& l = labels.front();
    const double scale = double(1 << c.zoom);
    // Boxes sit on whole pixels: within a pixel of the anchor counts as on it.
    const QPointF off = l.box.center() - middle * scale;
    EXPECT_EQ(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1, c.atAnchor) << c.what;
    EXPECT_TRUE(land.outline.contains(l.box.center() / scale)) << c.what;
    if (c.zoom >= map_labels::kMarkersClearFromZoom)
      for (const QPointF& m : c.markers)
        if (land.outline.contains(m))
          EXPECT_FALSE(l.box.intersects(map_labels::markerKeepOut(m, c.zoom))) << c.what;
  }
}

TEST(MapLabelPlacementTest, ACountryUnderItsMarkerWaitsUntilTheClosestZoomThenHasItsNameBeside) {
  // Smaller than the marker at every zoom: no room inside.
  const Country dot = squareCountry(QStringLiteral("Dot"), {50, 50, 0.3, 0.3});
  const std::vector<QPointF> markers{dot.anchor};
  const QFontMetricsF fm = metrics();
  EXPECT_TRUE(map_labels::placeLabels({dot}, markers, fm, 4, 5).empty());
  const auto closest = map_labels::placeLabels({dot}, markers, fm, 5, 5);
  ASSERT_EQ(closest.size(), 1u);
  const QRectF keepOut = map_labels::markerKeepOut(dot.anchor, 5);
  EXPECT_FALSE(closest.front().box.intersects(keepOut));
  EXPECT_LT(closest.front().box.top() - keepOut.bottom(), 4) << "right under the marker";

  // A bigger neighbour placed first keeps its place; the small one finds
  // another side of its marker.
  const double side = 34.0 / 32;
  Country big = squareCountry(QStringLiteral("Big"), {50 - side * 2, 50.15 + side * 0.6, side * 4, side * 2});
  big.area = 1e6;
  const auto both = map_labels::placeLabels({dot, big}, markers, fm, 5, 5);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].text, QStringLiteral("Big"));
  EXPECT_FALSE(both[1].box.intersects(both[0].box));
  EXPECT_FALSE(both[1].box.intersects(keepOut));
}

}  // namespace
