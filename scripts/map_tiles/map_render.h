#pragma once
// What the two build-time tools share: Natural Earth outlines projected to
// Web Mercator and drawn in a theme's palette.
#include <shapefil.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace map_render {

constexpr int kTile = 256;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 5;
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
