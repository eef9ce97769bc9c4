#pragma once
// Draws one of the package's SVG assets: centred in its box, scaled to fit,
// clipped to the box, optionally tinted source-in with one colour.
#include <QColor>
#include <QPainter>
#include <QString>
#include <optional>

namespace zorva::ui {

struct SvgGenImage {
  QString path;  // for example "assets/icons/plus.svg"; or a resource path of its own, ":/..."
  bool operator==(const SvgGenImage&) const = default;
};

// Draws `image` with size `drawSize` (the box's size when empty) centred in `box`.
void paintSvg(QPainter& painter, const QRectF& box, const SvgGenImage& image,
              std::optional<QColor> tint = std::nullopt, QSizeF drawSize = {});

void ensureZorvaResources();

}  // namespace zorva::ui
