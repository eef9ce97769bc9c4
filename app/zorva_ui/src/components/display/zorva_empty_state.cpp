/*
 * Lays out and paints a title with a description below it, in a centred column of limited width.
 * heightForWidth and paintEvent measure the title at the same column width, so the two must stay
 * in step.
 */
#include "components/display/zorva_empty_state.h"

#include <QPainter>
#include <cmath>

#include "foundation/text/zorva_text.h"
#include "foundation/theme/zorva_display_theme_data.h"

namespace zorva::ui {

ZorvaEmptyState::ZorvaEmptyState(QString title, QString description, double maxWidth, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), description_(std::move(description)), maxWidth_(maxWidth) {
  setObjectName("zorva_empty_state");
}

// With the default limit of 360, a widget 600 wide gets a column of 360 and margins of 120; a
// narrower widget uses its full width.
double ZorvaEmptyState::columnWidth(double w) const { return std::min(w, maxWidth_); }

int ZorvaEmptyState::heightForWidth(int w) const {
  const auto& t = ZorvaEmptyStateThemeData::of(this);
  double cw = columnWidth(w);
  // Rounded up, so that no fraction of a pixel is missing at the bottom.
  return static_cast<int>(std::ceil(paragraphHeight(title_, t.titleTextStyle, cw) + t.textSpacing +
                                    paragraphHeight(description_, t.descriptionTextStyle, cw)));
}

QSize ZorvaEmptyState::sizeHint() const {
  int w = static_cast<int>(maxWidth_);
  return {w, heightForWidth(w)};
}

void ZorvaEmptyState::paintEvent(QPaintEvent*) {
  const auto& t = ZorvaEmptyStateThemeData::of(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  double cw = columnWidth(width());
  double x = (width() - cw) / 2;
  // Measured again here so that a title which wraps pushes the description down.
  double th = paragraphHeight(title_, t.titleTextStyle, cw);
  drawParagraph(p, QRectF(x, 0, cw, th), title_, t.titleTextStyle, t.titleTextStyle.color.value_or(Qt::black),
                Qt::AlignHCenter);
  drawParagraph(p, QRectF(x, th + t.textSpacing, cw, height()), description_, t.descriptionTextStyle,
                t.descriptionTextStyle.color.value_or(Qt::gray), Qt::AlignHCenter);
}

}  // namespace zorva::ui
