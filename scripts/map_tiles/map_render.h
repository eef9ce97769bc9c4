#pragma once
// What the two build-time tools share: Natural Earth outlines projected to
// Web Mercator and drawn in a theme's palette.
#include <shapefil.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace map_render {

constexpr int kTile = 256;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 5;
constexpr int kFineFromZoom = 4;
constexpr double kMaxLat = 85.05112878;

struct Palette {
  QColor ocean{0xA9, 0xD3, 0xEA};
  QColor land{0xF4, 0xF1, 0xE6};
  QColor border{0xC9, 0xBF, 0xA8};
};

// World pixel coordinates at zoom 0 (0..256 on both axes).
inline QPointF project(double lon, double lat) {
  lat = std::clamp(lat, -kMaxLat, kMaxLat);
  const double x = (lon + 180.0) / 360.0 * kTile;
  const double s = std::sin(lat * M_PI / 180.0);
  const double y = (0.5 - std::log((1 + s) / (1 - s)) / (4 * M_PI)) * kTile;
  return {x, y};
}

struct Shape {
  QPainterPath path;
  QRectF bounds;
};

inline bool readShapes(const QString& file, std::vector<Shape>& out) {
  SHPHandle h = SHPOpen(QFile::encodeName(file).constData(), "rb");
  if (!h) return false;
  int count = 0, type = 0;
  SHPGetInfo(h, &count, &type, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(h, i);
    if (!o) continue;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int part = 0; part < std::max(1, o->nParts); ++part) {
      const int from = o->nParts ? o->panPartStart[part] : 0;
      const int to = (o->nParts && part + 1 < o->nParts) ? o->panPartStart[part + 1] : o->nVertices;
      for (int v = from; v < to; ++v) {
        const QPointF p = project(o->padfX[v], o->padfY[v]);
        if (v == from)
          path.moveTo(p);
        else
          path.lineTo(p);
      }
      path.closeSubpath();
    }
    SHPDestroyObject(o);
    if (!path.isEmpty()) out.push_back({path, path.boundingRect()});
  }
  SHPClose(h);
  return !out.empty();
}

// A ring in degrees added to a path in world pixels. Rings that cross the
// antimeridian (the 1:50m data keeps Chukotka and Fiji whole) are made
// continuous past ±180° and drawn once more a world-width over, so that
// each side of the map gets its half; a ring around a pole stays as it is.
inline void addRing(QPainterPath& path, std::vector<QPointF> lonLat) {
  if (lonLat.size() < 3) return;
  std::vector<QPointF> unwrapped{lonLat.front()};
  double shift = 0;
  for (size_t i = 1; i < lonLat.size(); ++i) {
    const double step = lonLat[i].x() - lonLat[i - 1].x();
    if (step > 180) shift -= 360;
    if (step < -180) shift += 360;
    unwrapped.push_back({lonLat[i].x() + shift, lonLat[i].y()});
  }
  if (std::abs(unwrapped.back().x() - unwrapped.front().x()) < 180) lonLat = std::move(unwrapped);
  QPolygonF poly;
  double minX = 1e9, maxX = -1e9;
  for (const QPointF& p : lonLat) {
    poly << project(p.x(), p.y());
    minX = std::min(minX, poly.back().x());
    maxX = std::max(maxX, poly.back().x());
  }
  path.addPolygon(poly);
  path.closeSubpath();
  if (minX < 0) path.addPolygon(poly.translated(kTile, 0));
  if (maxX > kTile) path.addPolygon(poly.translated(-kTile, 0));
  if (minX < 0 || maxX > kTile) path.closeSubpath();
}

// Country outlines from a TopoJSON topology (world-atlas's countries-50m):
// quantized, delta-encoded arcs shared between neighbours; a negative arc
// index walks arc ~i backwards.
inline bool readTopoJson(const QString& file, std::vector<Shape>& out) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QJsonObject topo = QJsonDocument::fromJson(f.readAll()).object();
  const QJsonArray scale = topo["transform"]["scale"].toArray();
  const QJsonArray translate = topo["transform"]["translate"].toArray();
  if (scale.size() != 2 || translate.size() != 2) return false;
  const double sx = scale[0].toDouble(), sy = scale[1].toDouble();
  const double tx = translate[0].toDouble(), ty = translate[1].toDouble();
  std::vector<std::vector<QPointF>> arcs;
  for (const QJsonValue& a : topo["arcs"].toArray()) {
    std::vector<QPointF> pts;
    double x = 0, y = 0;
    for (const QJsonValue& p : a.toArray()) {
      x += p[0].toDouble();
      y += p[1].toDouble();
      pts.push_back({x * sx + tx, y * sy + ty});
    }
    arcs.push_back(std::move(pts));
  }
  auto ringOf = [&](const QJsonArray& ring) {
    std::vector<QPointF> pts;
    for (const QJsonValue& v : ring) {
      const int i = v.toInt();
      const size_t k = size_t(i < 0 ? ~i : i);
      if (k >= arcs.size()) continue;
      const std::vector<QPointF>& arc = arcs[k];
      // Each arc after the first starts where the last one ended.
      for (size_t n = pts.empty() ? 0 : 1; n < arc.size(); ++n)
        pts.push_back(arc[i < 0 ? arc.size() - 1 - n : n]);
    }
    return pts;
  };
  for (const QJsonValue& g : topo["objects"]["countries"]["geometries"].toArray()) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const QString type = g["type"].toString();
    const QJsonArray polygons =
        type == QLatin1String("Polygon") ? QJsonArray{g["arcs"]} : g["arcs"].toArray();
    for (const QJsonValue& polygon : polygons)
      for (const QJsonValue& ring : polygon.toArray()) addRing(path, ringOf(ring.toArray()));
    if (!path.isEmpty()) out.push_back({path, path.boundingRect()});
  }
  return !out.empty();
}

inline QImage renderTile(const std::vector<Shape>& shapes, const Palette& pal, int z, int x, int y) {
  QImage img(kTile, kTile, QImage::Format_RGB32);
  img.fill(pal.ocean);
  const double scale = double(1 << z);
  const QRectF view(x * kTile / scale, y * kTile / scale, kTile / scale, kTile / scale);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(-x * kTile, -y * kTile);
  p.scale(scale, scale);
  QPen pen(pal.border, 0.8 / scale);
  p.setPen(pen);
  p.setBrush(pal.land);
  for (const Shape& s : shapes)
    if (s.bounds.intersects(view)) p.drawPath(s.path);
  return img;
}

}  // namespace map_render
