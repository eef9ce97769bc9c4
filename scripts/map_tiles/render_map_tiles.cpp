// Renders the built-in map's raster tiles from Natural Earth country outlines
// (public domain): Web Mercator, 256-px WebP tiles, zoom 1 to 5, one palette
// per theme. Zoom 1 to 3 draw the 1:110m outlines; from zoom 4 on those are
// a few straight strokes per coast, so the 1:50m outlines (world-atlas's
// TopoJSON) draw them. Rendering happens once per machine: the tiles land
// in a cache folder named after the inputs, and a later run with the same
// inputs only writes the resource list again.
//
//   render_map_tiles --shapefile <.shp> --fine <countries-50m.json> --cache <dir>
//                    --theme <name> --qrc <out.qrc> [--palette ocean,land,border] [--jobs n]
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

#include "map_render.h"

namespace {

using namespace map_render;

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
                  {"fine", "Finer country outlines for the close zooms (TopoJSON).", "file"},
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
    std::vector<Shape> shapes, fine;
    if (!readShapes(cli.value("shapefile"), shapes)) {
      std::fprintf(stderr, "render_map_tiles: cannot read %s\n", qPrintable(cli.value("shapefile")));
      return 1;
    }
    if (!readTopoJson(cli.value("fine"), fine)) {
      std::fprintf(stderr, "render_map_tiles: cannot read %s\n", qPrintable(cli.value("fine")));
      return 1;
    }
    struct Job {
      int z, x, y;
    };
    std::vector<Job> jobs;
    for (int z = kMinZoom; z <= kMaxZoom; ++z)
      for (int x = 0; x < (1 << z); ++x) {
        root.mkpath(QStringLiteral("%1/%2/%3").arg(base).arg(z).arg(x));
        for (int y = 0; y < (1 << z); ++y) jobs.push_back({z, x, y});
      }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    // Drawing a path fills caches inside it, so threads must not share
    // one: each works on deep copies of its own.
    auto ownCopy = [](const std::vector<Shape>& from) {
      std::vector<Shape> to;
      for (const Shape& s : from) {
        QPainterPath p;
        p.setFillRule(s.path.fillRule());
        p.addPath(s.path);
        to.push_back({p, s.bounds});
      }
      return to;
    };
    auto work = [&] {
      const std::vector<Shape> coarse = ownCopy(shapes), detailed = ownCopy(fine);
      for (size_t i; (i = next++) < jobs.size();) {
        const Job j = jobs[i];
        const QImage img = renderTile(j.z >= kFineFromZoom ? detailed : coarse, pal, j.z, j.x, j.y);
        const QString file =
            root.filePath(QStringLiteral("%1/%2/%3/%4.webp").arg(base).arg(j.z).arg(j.x).arg(j.y));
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
        qrc.write(QStringLiteral("    <file alias=\"%1\">%2</file>\n")
                      .arg(alias, root.absoluteFilePath(alias))
                      .toUtf8());
      }
  qrc.write("  </qresource>\n</RCC>\n");
  return qrc.commit() ? 0 : 1;
}
