#pragma once
// The wheel's disc, painted once into cached pixmaps: the twelve sectors, the
// lit segment with its glows blurred in advance, the rim, its dots, the dashed
// circle, and every segment's icon and label. A frame only turns the cached
// disc by a transform.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <array>
#include <optional>

class QPainter;

namespace zorva {

class WheelDiscPainter {
 public:
  static constexpr double kDiameter = 318;  // wheel units
  static constexpr QRgb kEvenColor = 0xFF6F57ED;
  static constexpr QRgb kOddColor = 0xFFB2A8F6;
  static constexpr QRgb kGlowColor = 0x8CFFFFFF;
  static constexpr QRgb kLitColor = 0xFFFFFEEB;
  static constexpr QRgb kIconDiscColor = 0xFFFFC800;

  WheelDiscPainter(double scale, std::array<QString, 12> labels, qreal devicePixelRatio);

  bool matches(double scale, const std::array<QString, 12>& labels, qreal dpr) const {
    return scale == scale_ && labels == labels_ && dpr == dpr_;
  }
  double scale() const { return scale_; }
  // D in logical pixels; the pixmaps have a margin for the glow around it.
  double diameter() const { return kDiameter * scale_; }
  double margin() const { return 16 * scale_; }
  // The disc, lit on a segment or not; made on first use, then kept.
  const QPixmap& disc(std::optional<int> litSegment);
  // The disc turned clockwise by `angle` radians about `centre`.
  void paint(QPainter& painter, QPointF centre, double angle, std::optional<int> litSegment);

 private:
  QPixmap blankPixmap() const;
  void paintSectors(QPainter& p) const;
  void paintFront(QPainter& p) const;
  void makeGlow();

  double scale_;
  std::array<QString, 12> labels_;
  qreal dpr_;
  QPixmap sectors_;
  QPixmap front_;
  // The lit glows of segment 0, blurred; other segments turn them.
  QImage wideGlow_, narrowGlow_;
  std::array<QPixmap, 13> discs_;  // [12]: unlit
};

// A gaussian-like blur (three box passes) of an image's alpha, for glows.
QImage blurredAlpha(const QImage& source, double sigma, QColor color);

}  // namespace zorva
