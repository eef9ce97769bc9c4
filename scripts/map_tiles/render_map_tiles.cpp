// Renders the built-in map's raster tiles from Natural Earth 1:110m country
// outlines (public domain): Web Mercator, 256-px WebP tiles, zoom 1 to 5,
// one palette per theme. Rendering happens once per machine: the tiles land
// in a cache folder named after the inputs, and a later run with the same
// inputs only writes the resource list again.
//
//   render_map_tiles --shapefile <.shp> --cache <dir> --theme <name>
//                    --qrc <out.qrc> [--palette ocean,land,border] [--jobs n]
#include <shapefil.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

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
QPointF project(double lon, double lat) {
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

bool readShapes(const QString& file, std::vector<Shape>& out) {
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
        if (v == from) path.moveTo(p); else path.lineTo(p);
      }
      path.closeSubpath();
    }
    SHPDestroyObject(o);
    if (!path.isEmpty()) out.push_back({path, path.boundingRect()});
  }
  SHPClose(h);
  return !out.empty();
}

QImage renderTile(const std::vector<Shape>& shapes, const Palette& pal, int z, int x, int y) {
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

bool parsePalette(const QString& text, Palette& pal) {
  const QStringList parts = text.split(',');
  if (parts.size() != 3) return false;
  QColor c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = QColor(parts[i].trimmed());
    if (!c[i].isValid()) return false;
  }
  pal = {c[0], c[1], c[2]};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOptions({{"shapefile", "Country outlines (.shp).", "file"},
                  {"cache", "Folder the tiles are kept in.", "dir"},
                  {"theme", "Theme name (tile folder).", "name"},
                  {"qrc", "Resource list to write.", "file"},
                  {"palette", "ocean,land,border colours.", "colours"},
                  {"jobs", "Rendering threads.", "n", "3"}});
  cli.process(app);
  Palette pal;
  if (cli.isSet("palette") && !parsePalette(cli.value("palette"), pal)) {
    std::fprintf(stderr, "render_map_tiles: bad palette\n");
    return 2;
  }
  const QString theme = cli.value("theme");
  const QDir root(cli.value("cache"));
  const QString base = QStringLiteral("assets/maps/%1").arg(theme);
  const QString done = root.filePath(base + "/complete");

  if (!QFile::exists(done)) {
    std::vector<Shape> shapes;
    if (!readShapes(cli.value("shapefile"), shapes)) {
      std::fprintf(stderr, "render_map_tiles: cannot read %s\n", qPrintable(cli.value("shapefile")));
      return 1;
    }
    struct Job { int z, x, y; };
    std::vector<Job> jobs;
    for (int z = kMinZoom; z <= kMaxZoom; ++z)
      for (int x = 0; x < (1 << z); ++x) {
        root.mkpath(QStringLiteral("%1/%2/%3").arg(base).arg(z).arg(x));
        for (int y = 0; y < (1 << z); ++y) jobs.push_back({z, x, y});
      }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
      for (size_t i; (i = next++) < jobs.size();) {
        const Job j = jobs[i];
        const QImage img = renderTile(shapes, pal, j.z, j.x, j.y);
        const QString file = root.filePath(QStringLiteral("%1/%2/%3/%4.webp").arg(base).arg(j.z).arg(j.x).arg(j.y));
        QImageWriter w(file, "webp");
        w.setQuality(82);
        if (!w.write(img)) failed = true;
      }
    };
    std::vector<std::thread> pool;
    const int n = std::max(1, cli.value("jobs").toInt());
    for (int i = 0; i < n; ++i) pool.emplace_back(work);
    for (auto& t : pool) t.join();
    if (failed) {
      std::fprintf(stderr, "render_map_tiles: a tile could not be written (WebP plugin missing?)\n");
      return 1;
    }
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
  }

  QSaveFile qrc(cli.value("qrc"));
  if (!qrc.open(QIODevice::WriteOnly)) return 1;
  qrc.write("<RCC>\n  <qresource prefix=\"/\">\n");
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    for (int x = 0; x < (1 << z); ++x)
      for (int y = 0; y < (1 << z); ++y) {
        const QString alias = QStringLiteral("%1/%2/%3/%4.webp").arg(base).arg(z).arg(x).arg(y);
        qrc.write(QStringLiteral("    <file alias=\"%1\">%2</file>\n").arg(alias, root.absoluteFilePath(alias)).toUtf8());
      }
  qrc.write("  </qresource>\n</RCC>\n");
  return qrc.commit() ? 0 : 1;
}
