// Draws the map theme pictures of the appearance page and the theme sheet,
// and the three application icon pictures, at build time:
//   cards     assets/images/mapTheme/cards/<card>[_ipad].webp
//   previews  assets/images/mapTheme/<locale>/<preview>[_ipad]_preview.webp,
//             with the theme's name in that locale (from app/i18n)
//   icons     assets/images/app_Icon1.webp, app_Icon2.webp, app_icon3.webp
//             from the runner's .ico files
// and a resource list of them. Every picture is our own drawing of Natural
// Earth outlines (public domain) in the theme's palette.
//
//   render_theme_art --shapefile <.shp> --i18n <dir> --icons <dir> --out <dir> --qrc <file>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QSaveFile>
#include <cstdio>

#include "map_render.h"

namespace {

using namespace map_render;

struct ThemeArt {
  const char* card;
  const char* preview;
  const char* textKey;
  Palette palette;
};

const ThemeArt kThemes[] = {
    {"mt_summer",
     "mt_summer",
     "mapSummer",
     {QColor(0xDD, 0xEE, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0x8F, 0xB8, 0xE8)}},
    {"mt_dark",
     "mt_dark",
     "mapDark",
     {QColor(0x10, 0x14, 0x18), QColor(0x2A, 0x2F, 0x36), QColor(0x4A, 0x52, 0x5C)}},
    {"mt_island",
     "mt_island",
     "mapIsland",
     {QColor(0x2E, 0xC4, 0xE6), QColor(0xFF, 0xD1, 0x66), QColor(0xEF, 0x47, 0x6F)}},
    {"mt_dy_summer",
     "mt_summer_pink",
     "mapSummerPink",
     {QColor(0xA9, 0xD3, 0xEA), QColor(0xF4, 0xF1, 0xE6), QColor(0xC9, 0xBF, 0xA8)}},
};

struct Locale {
  const char* folder;  // previews
  const char* i18n;    // translation file
};
const Locale kLocales[] = {{"en", "en"}, {"zh-hans", "zh_hans"}, {"ru", "ru"}, {"zh-hant", "zh_hant"}};

// The world between the given longitudes and latitudes, scaled to `size`.
QImage renderWorld(const std::vector<Shape>& shapes, const Palette& pal, QSize size, QRectF lonLat) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(pal.ocean);
  const QPointF a = project(lonLat.left(), lonLat.bottom());
  const QPointF b = project(lonLat.right(), lonLat.top());
  const QRectF view = QRectF(a, b).normalized();
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = std::max(size.width() / view.width(), size.height() / view.height());
  p.translate(size.width() / 2.0, size.height() / 2.0);
  p.scale(scale, scale);
  p.translate(-view.center());
  p.setPen(QPen(pal.border, 1.2 / scale));
  p.setBrush(pal.land);
  for (const Shape& s : shapes) p.drawPath(s.path);
  return img;
}

QString themeLabel(const QString& i18nDir, const char* locale, const char* key) {
  QFile f(QDir(i18nDir).filePath(QString::fromLatin1(locale) + ".json"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
  return root["pages"]["profile"]["appearance"]["mapThemes"][QLatin1String(key)]["label"].toString();
}

// The name in a pill at the top left, as a phone's map screen would show it.
void drawLabel(QImage& img, const QString& text, const Palette& pal) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPixelSize(img.width() / 16);
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  const QFontMetrics fm(font);
  const int pad = img.width() / 30;
  const QRect box(pad, pad, fm.horizontalAdvance(text) + 2 * pad, fm.height() + pad);
  const bool darkLand = pal.land.lightness() < 128;
  p.setPen(Qt::NoPen);
  p.setBrush(darkLand ? QColor(255, 255, 255, 230) : QColor(20, 24, 30, 210));
  p.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
  p.setPen(darkLand ? QColor(20, 24, 30) : QColor(255, 255, 255));
  p.drawText(box, Qt::AlignCenter, text);
  // A location dot, the home screen's marker in miniature.
  const QPointF dot(img.width() * 0.62, img.height() * 0.42);
  p.setBrush(QColor(0x6C, 0x4B, 0xF5));
  p.setPen(QPen(Qt::white, img.width() / 120.0));
  p.drawEllipse(dot, img.width() / 40.0, img.width() / 40.0);
}

bool save(const QImage& img, const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImageWriter w(path, "webp");
  w.setQuality(85);
  return w.write(img);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.addOptions({{"shapefile", "Country outlines (.shp).", "file"},
                  {"i18n", "Translation tables.", "dir"},
                  {"icons", "Folder with the runner's .ico files.", "dir"},
                  {"out", "Output folder.", "dir"},
                  {"qrc", "Resource list to write.", "file"}});
  cli.process(app);
  std::vector<Shape> shapes;
  if (!readShapes(cli.value("shapefile"), shapes)) {
    std::fprintf(stderr, "render_theme_art: cannot read %s\n", qPrintable(cli.value("shapefile")));
    return 1;
  }
  const QDir out(cli.value("out"));
  QStringList files;
  auto add = [&](const QImage& img, const QString& alias) {
    if (!save(img, out.filePath(alias))) {
      std::fprintf(stderr, "render_theme_art: cannot write %s\n", qPrintable(alias));
      std::exit(1);
    }
    files << alias;
  };
  // Europe to East Asia for the wide card, the Pacific rim for the tall preview.
  const QRectF cardView(-20, -10, 170, 80);
  const QRectF previewView(60, -45, 120, 110);
  for (const ThemeArt& t : kThemes) {
    const QString cards = QStringLiteral("assets/images/mapTheme/cards/");
    add(renderWorld(shapes, t.palette, QSize(360, 210), cardView), cards + t.card + ".webp");
    add(renderWorld(shapes, t.palette, QSize(480, 210), cardView), cards + t.card + "_ipad.webp");
    const QImage tall = renderWorld(shapes, t.palette, QSize(540, 720), previewView);
    const QImage wide = renderWorld(shapes, t.palette, QSize(720, 540), previewView);
    for (const Locale& l : kLocales) {
      const QString label = themeLabel(cli.value("i18n"), l.i18n, t.textKey);
      const QString folder = QStringLiteral("assets/images/mapTheme/") + l.folder + "/";
      QImage a = tall, b = wide;
      drawLabel(a, label, t.palette);
      drawLabel(b, label, t.palette);
      add(a, folder + t.preview + "_preview.webp");
      add(b, folder + t.preview + "_ipad_preview.webp");
    }
  }
  const std::pair<const char*, const char*> icons[] = {
      {"app_icon.ico", "assets/images/app_Icon1.webp"},
      {"app_icon_vip.ico", "assets/images/app_Icon2.webp"},
      {"app_icon_svip.ico", "assets/images/app_icon3.webp"},
  };
  for (const auto& [ico, alias] : icons) {
    QImageReader reader(QDir(cli.value("icons")).filePath(QString::fromLatin1(ico)));
    // The largest picture of the icon file.
    QImage best;
    do {
      const QImage frame = reader.read();
      if (!frame.isNull() && frame.width() > best.width()) best = frame;
    } while (reader.jumpToNextImage());
    if (best.isNull()) {
      std::fprintf(stderr, "render_theme_art: cannot read %s\n", ico);
      return 1;
    }
    add(best.scaled(180, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation), QString::fromLatin1(alias));
  }
  QSaveFile qrc(cli.value("qrc"));
  if (!qrc.open(QIODevice::WriteOnly)) return 1;
  qrc.write("<RCC>\n  <qresource prefix=\"/\">\n");
  for (const QString& f : files)
    qrc.write(QStringLiteral("    <file alias=\"%1\">%2</file>\n").arg(f, out.absoluteFilePath(f)).toUtf8());
  qrc.write("  </qresource>\n</RCC>\n");
  return qrc.commit() ? 0 : 1;
}
