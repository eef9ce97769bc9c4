// Renders the map's label overlays: transparent 256-px PNG tiles, zoom 1 to
// 5, with every country's name from the application's own country tables
// in one interface language, placed on the country's largest outline from
// the Natural Earth 1:110m shapefile and kept off the markers that may stand
// on it (Natural Earth's populated places, where servers usually are). Only
// tiles that carry a label are written; the placement rules are in
// map_labels.h. Like the tiles, a run renders once into a cache folder named
// after its inputs and otherwise only writes the resource list.
//
//   render_map_labels --shapefile <.shp> --markers <.shp> --cache <dir> --theme <name>
//                     --language en|zh_hans|ru|zh_hant --qrc <out.qrc>
//                     [--colours text,halo]
#include <shapefil.h>
#include <unicode/uloc.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gen/country_names.h"
#include "map_labels.h"
#include "map_render.h"

namespace {

using namespace map_render;
using map_labels::Country;
using map_labels::Label;
using zorva::countryNameTable;
using zorva::CountryTable;
using zorva::countryTableCodes;

double signedArea(const QPolygonF& poly) {
  double a = 0;
  for (int i = 0, n = poly.size(); i < n; ++i)
    a += poly[i].x() * poly[(i + 1) % n].y() - poly[(i + 1) % n].x() * poly[i].y();
  return a / 2;
}

// A point well inside the outline: its centroid when that lies inside, else
// the middle of the longest inside run of the line through the centroid.
QPointF anchorOf(const QPolygonF& poly, const QPainterPath& path) {
  double cx = 0, cy = 0, a = 0;
  for (int i = 0, n = poly.size(); i < n; ++i) {
    const QPointF p = poly[i], q = poly[(i + 1) % n];
    const double f = p.x() * q.y() - q.x() * p.y();
    cx += (p.x() + q.x()) * f;
    cy += (p.y() + q.y()) * f;
    a += f;
  }
  if (a == 0) return path.boundingRect().center();
  const QPointF c(cx / (3 * a), cy / (3 * a));
  if (path.contains(c)) return c;
  const QRectF b = path.boundingRect();
  double bestLen = 0, bestMid = b.center().x();
  double runStart = -1;
  constexpr int kSteps = 400;
  for (int i = 0; i <= kSteps; ++i) {
    const double x = b.left() + b.width() * i / kSteps;
    const bool in = i < kSteps && path.contains(QPointF(x, c.y()));
    if (in && runStart < 0) runStart = x;
    if (!in && runStart >= 0) {
      if (x - runStart > bestLen) {
        bestLen = x - runStart;
        bestMid = (runStart + x) / 2;
      }
      runStart = -1;
    }
  }
  return {bestMid, c.y()};
}

// The alpha-3 code of every alpha-2 code of the tables, by ICU.
QHash<QString, QString> alpha2ByAlpha3() {
  QHash<QString, QString> out;
  for (const QString& code : countryTableCodes()) {
    if (code.size() != 2) continue;
    const QByteArray locale = "und_" + code.toLatin1();
    const char* a3 = uloc_getISO3Country(locale.constData());
    if (a3 && *a3) out.insert(QString::fromLatin1(a3), code);
  }
  // Natural Earth leaves Kosovo without a code.
  out.insert(QStringLiteral("-99"), QStringLiteral("XK"));
  return out;
}

CountryTable tableFor(const QString& language, bool* ok) {
  *ok = true;
  if (language == QLatin1String("en")) return CountryTable::english;
  if (language == QLatin1String("ru")) return CountryTable::russian;
  if (language == QLatin1String("zh_hans")) return CountryTable::simplifiedChinese;
  if (language == QLatin1String("zh_hant")) return CountryTable::traditionalChinese;
  *ok = false;
  return CountryTable::english;
}

bool readCountries(const QString& shp, const QHash<QString, QString>& names, const QString& language,
                   std::vector<Country>& out) {
  const QByteArray base = QFile::encodeName(shp.left(shp.size() - 4));
  SHPHandle h = SHPOpen(base.constData(), "rb");
  DBFHandle d = DBFOpen(base.constData(), "rb");
  if (!h || !d) {
    if (h) SHPClose(h);
    if (d) DBFClose(d);
    return false;
  }
  const int codeField = DBFGetFieldIndex(d, "iso_a3");
  const QHash<QString, QString> a2 = alpha2ByAlpha3();
  int count = 0;
  SHPGetInfo(h, &count, nullptr, nullptr, nullptr);
  for (int i = 0; i < count && codeField >= 0; ++i) {
    const QString a3 = QString::fromUtf8(DBFReadStringAttribute(d, i, codeField)).trimmed();
    const QString code = a2.value(a3);
    const QString name = map_labels::labelName(code, language, names.value(code));
    SHPObject* o = SHPReadObject(h, i);
    if (!o) continue;
    Country c;
    c.name = name;
    for (int part = 0; part < std::max(1, o->nParts); ++part) {
      const int from = o->nParts ? o->panPartStart[part] : 0;
      const int to = (o->nParts && part + 1 < o->nParts) ? o->panPartStart[part + 1] : o->nVertices;
      QPolygonF poly;
      for (int v = from; v < to; ++v) poly << project(o->padfX[v], o->padfY[v]);
      const double area = std::abs(signedArea(poly));
      if (area > c.area) {
        c.area = area;
        c.outline = QPainterPath();
        c.outline.addPolygon(poly);
        c.outline.closeSubpath();
        c.anchor = anchorOf(poly, c.outline);
      }
    }
    SHPDestroyObject(o);
    if (!c.name.isEmpty() && c.area > 0) out.push_back(std::move(c));
  }
  SHPClose(h);
  DBFClose(d);
  return !out.empty();
}

// Where server markers stand: the capitals, the usual place of a country's
// servers. World pixels at zoom 0.
bool readMarkers(const QString& shp, std::vector<QPointF>& out) {
  SHPHandle h = SHPOpen(QFile::encodeName(shp.left(shp.size() - 4)).constData(), "rb");
  if (!h) return false;
  int count = 0;
  SHPGetInfo(h, &count, nullptr, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(h, i);
    if (!o) continue;
    if (o->nVertices > 0) out.push_back(project(o->padfX[0], o->padfY[0]));
    SHPDestroyObject(o);
  }
  SHPClose(h);
  return !out.empty();
}

QFont labelFont(const QString& language, int zoom) {
  QFont f(language.startsWith(QLatin1String("zh"))
              ? (language == QLatin1String("zh_hant") ? QStringLiteral("Noto Sans CJK TC")
                                                      : QStringLiteral("Noto Sans CJK SC"))
              : QStringLiteral("Manrope"));
  f.setPixelSize(9 + zoom);
  f.setWeight(zoom >= 3 ? QFont::DemiBold : QFont::Medium);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void drawLabel(QPainter& p, const Label& l, const QFont& font, const QColor& text, const QColor& halo) {
  const QFontMetricsF fm(font);
  const QStringList lines = l.text.split('\n');
  QPainterPath path;
  for (int i = 0; i < lines.size(); ++i) {
    const double w = fm.horizontalAdvance(lines[i]);
    path.addText(QPointF(l.box.center().x() - w / 2, l.baseline.y() + i * fm.height()), font, lines[i]);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(halo, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(text);
  p.drawPath(path);
}

// Every pixel of a label tile is the text colour, the halo colour or a mix
// of the two at some coverage, so a palette of 8 mixes by 16 alphas holds
// it; the tile is about half its full-colour size.
QImage toPalette(const QImage& argb, const QColor& text, const QColor& halo) {
  QImage out(argb.size(), QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int t = 0; t < 8; ++t)
    for (int a = 0; a < 16; ++a) {
      const double f = t / 7.0;
      table << qRgba(int(std::lround(halo.red() + (text.red() - halo.red()) * f)),
                     int(std::lround(halo.green() + (text.green() - halo.green()) * f)),
                     int(std::lround(halo.blue() + (text.blue() - halo.blue()) * f)), a * 17);
    }
  out.setColorTable(table);
  const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  const double dr = text.red() - halo.red(), dg = text.green() - halo.green(), db = text.blue() - halo.blue();
  const double len = std::max(1.0, dr * dr + dg * dg + db * db);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    uchar* line = out.scanLine(y);
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = in[x];
      const double f =
          ((qRed(c) - halo.red()) * dr + (qGreen(c) - halo.green()) * dg + (qBlue(c) - halo.blue()) * db) /
          len;
      const int t = std::clamp(int(std::lround(f * 7)), 0, 7);
      const int a = std::clamp(int(std::lround(qAlpha(c) / 17.0)), 0, 15);
      line[x] = uchar(t * 16 + a);
    }
  }
  return out;
}

bool blank(const QImage& img) {
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(line[x]) >= 17) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOptions({{"shapefile", "Country outlines (.shp, with its .dbf).", "file"},
                  {"markers", "Places of the server markers (.shp of points).", "file"},
                  {"cache", "Folder the tiles are kept in.", "dir"},
                  {"theme", "Theme name (overlay folder).", "name"},
                  {"language", "en, zh_hans, ru or zh_hant.", "code"},
                  {"qrc", "Resource list to write.", "file"},
                  {"colours", "text,halo colours.", "colours", "#5C5546,#F8F6EE"}});
  cli.process(app);
  bool ok = false;
  const QString language = cli.value("language");
  const CountryTable table = tableFor(language, &ok);
  const QStringList colours = cli.value("colours").split(',');
  if (!ok || colours.size() != 2 || !QColor(colours[0]).isValid() || !QColor(colours[1]).isValid()) {
    std::fprintf(stderr, "render_map_labels: bad language or colours\n");
    return 2;
  }
  const QColor text(colours[0]), halo(colours[1]);
  const QDir root(cli.value("cache"));
  const QString base = QStringLiteral("assets/maps/font/%1/%2").arg(cli.value("theme"), language);
  const QString done = root.filePath(base + "/complete");

  if (!QFile::exists(done)) {
    std::vector<Country> countries;
    if (!readCountries(cli.value("shapefile"), countryNameTable(table), language, countries)) {
      std::fprintf(stderr, "render_map_labels: cannot read %s\n", qPrintable(cli.value("shapefile")));
      return 1;
    }
    std::vector<QPointF> markers;
    if (!readMarkers(cli.value("markers"), markers)) {
      std::fprintf(stderr, "render_map_labels: cannot read %s\n", qPrintable(cli.value("markers")));
      return 1;
    }
    QDir(root.filePath(base)).removeRecursively();
    for (int z = kMinZoom; z <= kMaxZoom; ++z) {
      const int n = 1 << z;
      const QFont font = labelFont(language, z);
      // Labels by the tiles they touch; a label across a tile edge is drawn
      // into each tile at the same whole-pixel place, so the halves meet.
      QMap<QPair<int, int>, std::vector<const Label*>> byTile;
      const std::vector<Label> labels =
          map_labels::placeLabels(countries, markers, QFontMetricsF(font), z, kMaxZoom);
      for (const Label& l : labels) {
        const QRectF r = l.box.adjusted(-2, -2, 2, 2);
        for (int col = int(std::floor(r.left() / kTile)); col <= int(std::floor(r.right() / kTile)); ++col)
          for (int row = std::max(0, int(std::floor(r.top() / kTile)));
               row <= std::min(n - 1, int(std::floor(r.bottom() / kTile))); ++row)
            byTile[{((col % n) + n) % n, row}].push_back(&l);
      }
      for (auto it = byTile.cbegin(); it != byTile.cend(); ++it) {
        const int x = it.key().first, y = it.key().second;
        QImage img(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
          QPainter p(&img);
          p.setRenderHint(QPainter::Antialiasing);
          for (const Label* l : it.value())
            // The copy of the world this tile shows the label in.
            for (int shift : {-1, 0, 1}) {
              p.save();
              p.translate(-x * kTile + shift * n * kTile, -y * kTile);
              if (l->box.translated(shift * n * kTile, 0)
                      .intersects(QRectF(x * kTile, y * kTile, kTile, kTile).adjusted(-3, -3, 3, 3)))
                drawLabel(p, *l, font, text, halo);
              p.restore();
            }
        }
        // A label's margin that only grazes the tile leaves it out.
        if (blank(img)) continue;
        const QString dir = root.filePath(QStringLiteral("%1/%2/%3").arg(base).arg(z).arg(x));
        root.mkpath(dir);
        QImageWriter w(QStringLiteral("%1/%2.png").arg(dir).arg(y), "png");
        w.setQuality(0);  // the strongest compression
        if (!w.write(toPalette(img, text, halo))) {
          std::fprintf(stderr, "render_map_labels: cannot write a tile\n");
          return 1;
        }
      }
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
        const QString alias = QStringLiteral("%1/%2/%3/%4.png").arg(base).arg(z).arg(x).arg(y);
        if (QFile::exists(root.filePath(alias)))
          qrc.write(QStringLiteral("    <file alias=\"%1\">%2</file>\n")
                        .arg(alias, root.absoluteFilePath(alias))
                        .toUtf8());
      }
  qrc.write("  </qresource>\n</RCC>\n");
  return qrc.commit() ? 0 : 1;
}
