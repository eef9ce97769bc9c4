#pragma once
// The pictures of the home map's markers, drawn once per look and kept: the
// markers layer paints two hundred of them per frame, so each one is a
// single image copy. A marker looks like the pin button of the view kit: a
// round white button with the pin icon (purple when it holds the connected
// node, a grey pin when busy), its shadow, and a node-count badge above
// right when the group has more than one node.
#include <QHash>
#include <QImage>
#include <QRectF>

class QWidget;

namespace zorva {

enum class MarkerInteraction : quint8 { none, hovered, pressed };

struct MarkerLook {
  bool selected = false;
  bool busy = false;
  int nodeCount = 0;
  MarkerInteraction interaction = MarkerInteraction::none;
  bool operator==(const MarkerLook&) const = default;
};

class MarkerSprites {
 public:
  static constexpr int kSide = 34;
  // The round button inside the marker's square (the part that takes input).
  static QRectF buttonRect() { return {0, 4, 30, 30}; }
  // The pin's shadow: stronger and tighter for a single node.
  static double shadowAlpha(int nodeCount) { return nodeCount == 1 ? 0.25 : 0.12; }
  static double shadowBlur(int nodeCount) { return nodeCount == 1 ? 4 : 8; }

  // The picture of a look in the theme of `themed`, at its pixel ratio.
  const QImage& sprite(const QWidget* themed, const MarkerLook& look);
  // Draws one marker into a kSide square at the painter's origin.
  static void paint(QPainter& p, const QWidget* themed, const MarkerLook& look);
  int cachedCount() const { return static_cast<int>(images_.size()); }

 private:
  QHash<quint64, QImage> images_;
  quint64 themeStamp_ = 0;
  qreal ratio_ = 0;
};

}  // namespace zorva
