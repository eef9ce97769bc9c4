/*
 * Composes a marker from an icon button at the bottom left, an optional count badge at the top
 * right and a soft shadow painted by the parent. The parameters are read in the constructor, which
 * sets up the button's normal and selected looks and decides whether a badge exists. Resizing
 * places both children, and the shadow follows the button's geometry from there.
 */
#include "component/row/qelt_marker_button.h"

#include <QPainter>
#include <QPainterPath>

#include "component/asset/svg_image.h"
#include "component/button/qelt_icon_button.h"
#include "core/theme/theme_accessor.h"
#include "foundation/text/zorva_text.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr double kBadge = 18;

class NodeCountBadge : public QWidget {
 public:
  NodeCountBadge(bool busy, QString text, QWidget* parent)
      : QWidget(parent), busy_(busy), text_(std::move(text)) {
    // The badge may overlap the button, so it lets mouse events through and a press on it is not
    // lost.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName("marker_node_count");
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Held to the right edge: in the 40 px wide widget that resizeEvent gives it, the badge starts
    // at x = 22.
    const QRectF badge(width() - kBadge, 0, kBadge, kBadge);
    paintSvg(p, badge, busy_ ? assets::svg::markerIndicatorBusy : assets::svg::markerIndicator);
    auto style = textOf(this).caption.withWeight(500).withColor(colorsOf(this).textInverse);
    style.height = 1.5;
    // 1.5 above the badge's top edge and 5.5 from its right edge; no limit on digits.
    const double w = ui::textWidth(text_, style);
    ui::drawParagraph(p, QRectF(badge.right() - 5.5 - w, -1.5, w + 1, style.lineHeight()), text_, style,
                      *style.color);
  }

 private:
  bool busy_;
  QString text_;
};
}  // namespace

QeltMarkerButton::QeltMarkerButton(QeltMarkerButtonParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), params_(std::move(params)) {
  setObjectName("marker_button");
  const auto& c = colorsOf(this);
  QeltIconButtonParams p;
  p.onTap = params_.onTap;
  p.onDoubleTap = params_.onDoubleTap;
  p.onLongPress = params_.onLongPress;
  // Busy tints the icon grey; otherwise no tint is passed. The selected icon below keeps its own
  // colour whether busy or not.
  p.child = {assets::svg::marker, {22, 22}, params_.isBusy ? std::optional<QColor>(c.grey300) : std::nullopt};
  p.padding = ui::ZorvaInsets::all(3);
  p.backgroundColor = Qt::white;
  p.pressedColor = ui::argb(0xFFE7E6EA);
  p.isSelected = params_.isSelected;
  p.selectedBackgroundColor = c.purple500;
  p.selectedPressedColor = c.purple700;
  p.selectedChild = IconSpec{assets::svg::marker, {22, 22}, c.iconInverse};
  main_ = new QeltIconButton(p, this, clock);
  if (hasBadge()) badge_ = new NodeCountBadge(params_.isBusy, badgeText(), this);
}

void QeltMarkerButton::resizeEvent(QResizeEvent*) {
  const QSize b = main_->sizeHint();
  main_->setGeometry(0, height() - b.height(), b.width(), b.height());
  if (badge_) {
    badge_->setGeometry(width() - 40, 0, 40, 20);
    // Raised so that the count stays above the button where the two overlap.
    badge_->raise();
  }
}

void QeltMarkerButton::paintEvent(QPaintEvent*) {
  // The pin's shadow, 4 down, under the button.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF pin = QRectF(main_->geometry()).translated(0, 4);
  const double blur = shadowBlur();
  for (int i = 0; i < 4; ++i) {
    // Four ellipses of rising size imitate a blur: with a blur of 8, `grow` runs 1, 2, 3, 4, half
    // of it on each side. Their overlap is darkest in the middle and fades outwards.
    const double grow = blur * (i + 1) / 8.0;
    // Each layer takes a quarter of the opacity, cut to a whole number: an alpha of 0.2 gives 12.
    QColor col(0, 0, 0, static_cast<int>(255 * shadowAlpha() / 4));
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawEllipse(pin.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2));
  }
}

}  // namespace zorva
