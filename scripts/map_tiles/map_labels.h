#pragma once
// Which name a country's map label shows and where it goes: the pure part of
// the label tool, free of any file reading so that it can be checked alone.
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace map_labels {

// The country tables give some countries their formal or sorted names
// ("Iran, Islamic Republic of"); a map label shows the name people use.
inline QString labelName(const QString& alpha2, const QString& language, const QString& tableName) {
  static const QHash<QString, QString> kEnglish = {
      {"CD", "DR Congo"},
      {"IR", "Iran"},
      {"MD", "Moldova"},
      {"TZ", "Tanzania"},
      {"LA", "Laos"},
      {"SY", "Syria"},
      {"BN", "Brunei"},
      {"VA", "Vatican City"},
      {"FM", "Micronesia"},
      {"PS", "Palestine"},
      {"FK", "Falkland Islands"},
      {"VI", "U.S. Virgin Islands"},
      {"VG", "British Virgin Islands"},
      {"MF", "Saint Martin"},
      {"SX", "Sint Maarten"},
  };
  static const QHash<QString, QString> kRussian = {{"CD", "ДР Конго"}, {"VA", "Ватикан"}, {"SY", "Сирия"}};
  static const QHash<QString, QString> kSimplifiedChinese = {{"EH", "西撒哈拉"}};
  const QHash<QString, QString>* table = language == QLatin1String("en")        ? &kEnglish
                                         : language == QLatin1String("ru")      ? &kRussian
                                         : language == QLatin1String("zh_hans") ? &kSimplifiedChinese
                                                                                : nullptr;
  return table ? table->value(alpha2, tableName) : tableName;
}

// Long names go on two lines, split at the space nearest the middle.
inline QStringList linesOf(const QString& name) {
  if (name.size() <= 14 || !name.contains(' ')) return {name};
  int best = -1;
  for (int i = 0; i < name.size(); ++i)
    if (name[i] == ' ' && (best < 0 || std::abs(i - name.size() / 2) < std::abs(best - name.size() / 2)))
      best = i;
  return {name.left(best), name.mid(best + 1)};
}

struct Country {
  QString name;
  QPainterPath outline;  // the largest part, world pixels at zoom 0
  double area = 0;
  QPointF anchor;  // a point well inside the outline
};

struct Label {
  QString text;
  QRectF box;  // world pixels at the label's zoom
  QPointF baseline;
};

// Server markers are drawn this wide, centred on their place, at every zoom.
constexpr double kMarkerSide = 34;
// Below this zoom a country's markers cover most of it, and names only
// keep clear of each other.
constexpr int kMarkersClearFromZoom = 3;

inline QRectF markerKeepOut(QPointF world, int zoom) {
  const QPointF at = world * double(1 << zoom);
  const double half = kMarkerSide / 2 + 2;
  return {at.x() - half, at.y() - half, 2 * half, 2 * half};
}

// Bigger countries are placed first. A name goes on its country's anchor,
// or, when one of the country's own markers is in the way, beside that
// marker (below, above, then to the sides) where that is still inside the
// country; only at the closest zoom may a country narrower than its name
// have it outside. A name that would cover its country's markers or a name
// already placed, or that is much wider than its country, waits for a
// closer zoom. `markers` are the places markers stand on, world pixels at
// zoom 0.
inline std::vector<Label> placeLabels(const std::vector<Country>& countries,
                                      const std::vector<QPointF>& markers, const QFontMetricsF& fm, int zoom,
                                      int maxZoom) {
  std::vector<const Country*> order;
  for (const Country& c : countries) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(),
                   [](const Country* a, const Country* b) { return a->area > b->area; });
  const double scale = double(1 << zoom);
  std::vector<Label> placed;
  for (const Country* c : order) {
    std::vector<QRectF> keepOuts;
    if (zoom >= kMarkersClearFromZoom)
      for (const QPointF& m : markers)
        if (c->outline.contains(m)) keepOuts.push_back(markerKeepOut(m, zoom));
    const QStringList lines = linesOf(c->name);
    double w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    const double h = fm.height() * lines.size();
    const QRectF outline = c->outline.boundingRect();
    // Far wider than its country: a closer zoom shows it.
    if (zoom < maxZoom && w > 1.6 * outline.width() * scale) continue;
    auto boxAt = [&](QPointF centre) {
      return QRectF(std::round(centre.x() - w / 2), std::round(centre.y() - h / 2), std::ceil(w),
                    std::ceil(h));
    };
    auto clear = [&](const QRectF& box) {
      const QRectF margin = box.adjusted(-4, -2, 4, 2);
      for (const QRectF& k : keepOuts)
        if (k.intersects(box)) return false;
      for (const Label& l : placed)
        if (l.box.intersects(margin)) return false;
      return true;
    };
    const QPointF anchor = c->anchor * scale;
    std::vector<QRectF> candidates{boxAt(anchor)};
    for (const QRectF& k : keepOuts) {
      if (!k.intersects(candidates.front())) continue;
      for (double dx : {0.0, 1.0, -1.0})
        for (double dy : {1.0, -1.0, 0.0}) {
          if (dx == 0 && dy == 0) continue;
          const double x = dx == 0 ? k.center().x() : dx > 0 ? k.right() + 2 + w / 2 : k.left() - 2 - w / 2;
          const double y = dy == 0 ? k.center().y() : dy > 0 ? k.bottom() + 1 + h / 2 : k.top() - 1 - h / 2;
          candidates.push_back(boxAt({x, y}));
        }
    }
    auto inside = [&](const QRectF& box) { return c->outline.contains(box.center() / scale); };
    const QRectF* chosen = nullptr;
    for (const QRectF& box : candidates)
      if (!chosen && inside(box) && clear(box)) chosen = &box;
    // At the closest zoom a country too small to hold its name has it
    // beside its marker; before that it waits.
    if (zoom == maxZoom && w > outline.width() * scale)
      for (const QRectF& box : candidates)
        if (!chosen && clear(box)) chosen = &box;
    if (!chosen) continue;
    Label label;
    label.text = lines.join('\n');
    label.box = *chosen;
    label.baseline = QPointF(chosen->left(), chosen->top() + fm.ascent());
    placed.push_back(label);
  }
  return placed;
}

}  // namespace map_labels
