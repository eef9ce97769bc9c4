#pragma once
// Paints what looks the same on every call (a badge repeated down a list, a
// style's drawing of a control in the same state) through a picture kept
// under a key: drawn once over the opaque colour it lies on and copied on
// later calls. Over that colour the copy matches a direct paint pixel for
// pixel as long as the picture lands on whole device pixels, which is the
// case at a whole device pixel ratio; at 125 % or 150 % it paints directly.
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace zorva {

// `box` bounds what `draw` paints, in the painter's coordinates; `key` names
// everything else the drawing depends on (colours, texts, state).
void paintKept(QPainter& p, const QRectF& box, const QColor& backdrop, const QString& key,
               const std::function<void(QPainter&)>& draw);

// The colours of the palette's current group, for a key.
QString paletteKey(const QPalette& palette);

// Starts `p` with the pen, brush and font a painter on `w` starts with, as a
// style drawing a control expects.
void startLike(QPainter& p, const QWidget& w);

}  // namespace zorva
