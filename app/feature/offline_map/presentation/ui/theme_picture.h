#pragma once
// A theme's picture from the assets; a picture that is not shipped draws as
// a plain rounded box in the border colour instead of nothing.
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace zorva {

QPixmap themeAssetPixmap(const QString& assetPath);
// Scaled to cover (card) or contained in (preview) the box, clipped to its
// corners, with an optional border.
void paintThemePicture(QPainter& p, const QPixmap& picture, const QRectF& box, double radius, bool cover,
                       const QColor& placeholder, const QColor& border = QColor(), double borderWidth = 0);

}  // namespace zorva
