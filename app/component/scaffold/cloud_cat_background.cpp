/*
 * Stretches the child over the whole widget and paints a white ground with three pictures beneath
 * it, which show wherever the child leaves its own background unpainted.
 */
#include "component/scaffold/cloud_cat_background.h"

#include <QPainter>

#include "component/asset/svg_image.h"
#include "gen/assets.gen.h"

namespace zorva {

CloudCatBackground::CloudCatBackground(QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child ? child : new QWidget()) {
  setObjectName("cloud_cat_background");
  child_->setParent(this);
}

void CloudCatBackground::resizeEvent(QResizeEvent*) { child_->setGeometry(rect()); }

void CloudCatBackground::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const double w = width();
  // This cloud hangs 30 past the right edge: at width 390 it starts at 300 and ends at 420.
  paintAssetImage(p, QRectF(w + 30 - 120, 90, 120, 76), assets::images::signinCloudRight);
  paintAssetImage(p, QRectF(41, 372, 117, 70), assets::images::signinCloudLeft);
  paintAssetImage(p, QRectF(w - 20 - 170, 489, 170, 124), assets::images::signinCat);
}

}  // namespace zorva
