/*
 * Measures, places and paints one bubble. The widget is larger than its box by kMargin on each
 * side, which leaves room for the arrow and the shadow outside the box, so box_ holds the size of
 * the box alone and placeBox and paintEvent add the margin themselves. A change of text or insets
 * has to go through measure(); changes of placement, opacity or scale only repaint.
 */
#include "component/tooltip/tooltip_bubble.h"

#include <QPainter>
#include <cmath>

#include "foundation/text/zorva_text.h"

namespace zorva {

namespace {
ui::ZorvaTextStyle bubbleText() { return ui::ZorvaTextStyle{12.0, 400, 1.4, Qt::white, false}; }
}  // namespace

TooltipBubble::TooltipBubble(QString text, QeltTooltipConfig config, TooltipBubbleLook look, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), config_(config), look_(look), position_(config.position) {
  setObjectName("tooltip_bubble");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setProperty("zorvaRole", "text");
  measure();
}

void TooltipBubble::setContent(const QString& text, const QeltTooltipConfig& config) {
  // Of the settings only the insets enter the measured size, so with the same text a change of
  // radii or arrow needs just a repaint.
  if (text == text_ && config.contentInsets == config_.contentInsets) {
    config_ = config;
    update();
    return;
  }
  text_ = text;
  config_ = config;
  measure();
}

void TooltipBubble::setPosition(QeltTooltipPosition p) {
  if (p == position_) return;
  position_ = p;
  update();
}

void TooltipBubble::measure() {
  setAccessibleName(text_);
  const auto st = bubbleText();
  const QMarginsF in = config_.contentInsets;
  const double maxText = tooltip::kMaxWidth - in.left() - in.right();
  // The box shrinks to short text and wraps long text at the maximum. With insets of 8 on both
  // sides, a text 50.3 wide gets 51.3, and the box is 67.3 rounded up to 68.
  const double w = std::min(maxText, ui::textWidth(text_, st) + 1);
  const double h = ui::paragraphHeight(text_, st, w);
  box_ = QSizeF(std::ceil(w + in.left() + in.right()), std::ceil(h + in.top() + in.bottom()));
  resize(static_cast<int>(box_.width()) + 2 * kMargin, static_cast<int>(box_.height()) + 2 * kMargin);
  update();
}

void TooltipBubble::placeBox(QPointF at) {
  // The point is the box's corner, so the margin is taken off to get the widget's: (100.6, 40.2)
  // moves it to (101 - kMargin, 40 - kMargin).
  move(static_cast<int>(std::lround(at.x())) - kMargin, static_cast<int>(std::lround(at.y())) - kMargin);
}

void TooltipBubble::setAnimation(double opacity, double scale) {
  opacity_ = opacity;
  scale_ = scale;
  update();
}

void TooltipBubble::paintEvent(QPaintEvent*) {
  if (opacity_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(std::clamp(opacity_, 0.0, 1.0));
  const QRectF box(kMargin, kMargin, box_.width(), box_.height());
  // Moving the centre to the origin and back makes the box grow from its middle and not from the
  // widget's corner.
  p.translate(box.center());
  p.scale(scale_, scale_);
  p.translate(-box.center());
  // The arrow under the box: only its outer half shows.
  if (config_.showArrow) {
    const auto dir = tooltip::arrowDirection(position_);
    const QSizeF ab = look_.squareArrowBox ? QSizeF(23, 18) : tooltip::arrowBox(dir);
    const QPointF anchor = box.topLeft() + tooltip::arrowAnchor(position_, box_);
    // Both cases centre the arrow's box on the anchor; 11.5 and 9 are half of 23 and 18.
    const QPointF origin =
        look_.squareArrowBox ? anchor - QPointF(11.5, 9) : anchor - QPointF(ab.width() / 2, ab.height() / 2);
    const QPainterPath arrow = tooltip::arrowPath(dir, ab).translated(origin);
    p.fillPath(arrow, QColor(0, 0, 0, 51));
    p.fillPath(arrow, look_.arrow);
  }
  // A soft shadow, then the box.
  const QPainterPath shape = tooltip::bubblePath(box, config_.borderRadius);
  // Four stacked fills, each wider than the last: a blur of 8 grows them by 1, 2, 3 and 4 pixels,
  // so fewer overlap towards the edge and the shadow fades out. Each has an alpha of 19, from
  // 19.125 cut to an integer.
  for (int i = 1; i <= 4; ++i) {
    const double grow = look_.shadowBlur * i / 8.0;
    p.fillPath(tooltip::bubblePath(box.adjusted(-grow, -grow, grow, grow).translated(look_.shadowOffset),
                                   config_.borderRadius),
               QColor(0, 0, 0, static_cast<int>(255 * 0.3 / 4)));
  }
  p.fillPath(shape, look_.fill);
  const QMarginsF in = config_.contentInsets;
  ui::drawParagraph(p, box.marginsRemoved(in), text_, bubbleText(), Qt::white);
}

}  // namespace zorva
