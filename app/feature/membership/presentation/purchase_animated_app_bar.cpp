/*
 * Turns two progress values into the look of the purchase page's header. setProgress() computes a
 * complete PurchaseAppBarLook, pushes the tint, opacity and position to the close button, and
 * schedules a repaint for the background and title. The header value drives the colours and the
 * icon value drives the button's movement and fading, so the two can run independently. The look
 * is kept between calls so that resizing and painting can reuse it.
 */
#include "feature/membership/presentation/purchase_animated_app_bar.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "component/button/qelt_icon_button.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_curves.h"
#include "gen/assets.gen.h"
#include "platform/router/router.h"

namespace zorva {

namespace {

// Mixes each channel, alpha included, in a straight line. t has to stay within 0 to 1, or a
// channel may leave the range QColor accepts.
QColor paabMix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Parts of one progress shared by weight; each part eases its own stretch.
struct PaabSegment {
  double from, to, weight;
  QEasingCurve curve;
};

// Finds the part that contains t and eases within it. With weights 3 and 8 the first part ends at
// 3/11, about 0.27, so t = 0.136 is about halfway through it. The last part also takes any t that
// rounding leaves past its end, and a weight of zero jumps to the part's end value instead of
// dividing by zero.
double paabSequence(std::initializer_list<PaabSegment> parts, double t) {
  double total = 0;
  for (const auto& s : parts) total += s.weight;
  double start = 0;
  for (const auto& s : parts) {
    const double end = start + s.weight / total;
    if (t <= end || &s == parts.end() - 1) {
      const double local = s.weight > 0 ? std::clamp((t - start) / (end - start), 0.0, 1.0) : 1.0;
      return s.from + (s.to - s.from) * s.curve.valueForProgress(local);
    }
    start = end;
  }
  return parts.begin()->from;
}

}  // namespace

PurchaseAppBarLook PurchaseAppBarLook::at(double header, double icon) {
  PurchaseAppBarLook l;
  // Qt::transparent is black with no alpha, and mixing from it to white would pass through grey. A
  // clear white changes only in opacity.
  const QColor clearWhite(255, 255, 255, 0), clearBlack(0, 0, 0, 0);
  l.background = paabMix(clearWhite, Qt::white, header);
  l.title = paabMix(clearBlack, Qt::black, header);
  l.icon = paabMix(Qt::white, Qt::black, ui::easeInOut().valueForProgress(header));
  // The button rises from 20 below its place and arrives at 3/11 of the progress, then stays put.
  l.iconOffset = paabSequence({{20, 0, 3, ui::easeOut()}, {0, 0, 8, QEasingCurve::Linear}}, icon);
  // The weights add up to 8.8, so the button has faded out at about 0.57, stays hidden until about
  // 0.66 and is fully visible again at 1.
  l.iconOpacity = paabSequence(
      {{1, 0, 5, ui::easeOut()}, {0, 0, 0.8, QEasingCurve::Linear}, {0, 1, 3, ui::easeInCubic()}}, icon);
  return l;
}

PurchaseAnimatedAppBar::PurchaseAnimatedAppBar(ProviderContainer& container, QWidget* parent, Clock& clock)
    : QWidget(parent), container_(&container), look_(PurchaseAppBarLook::at(0, 0)) {
  setObjectName("purchase.app_bar");
  setFixedHeight(kToolbarHeight);
  QeltIconButtonParams bp;
  bp.child = IconSpec{assets::svg::close, QSizeF(18, 18), look_.icon};
  bp.backgroundColor = Qt::transparent;
  bp.hoverColor = Qt::transparent;
  bp.pressedColor = QColor(0xFFE7E6EA);
  bp.hapticType = HapticFeedbackType::lightImpact;
  ProviderContainer* c = container_;
  // The lambda keeps the container rather than this, so the container has to outlive the button.
  // The router is read at the tap, and a page with nothing beneath it goes to /Home instead of
  // popping.
  bp.onTap = [c] {
    auto router = c->read(routerProvider);
    if (router->canPop())
      router->pop();
    else
      router->go("/Home");
  };
  close_ = new QeltIconButton(bp, this, clock);
  close_->setObjectName("purchase.app_bar.close");
  close_->setAccessibleName(QObject::tr("Close"));
  // The effect has to be in place before setProgress() below, which casts and uses it without a
  // null check.
  close_->setGraphicsEffect(new QGraphicsOpacityEffect(close_));
  setProgress(0, 0);
}

void PurchaseAnimatedAppBar::setTitle(const QString& title) {
  title_ = title;
  update();
}

void PurchaseAnimatedAppBar::setProgress(double header, double icon) {
  look_ = PurchaseAppBarLook::at(header, icon);
  QeltIconButtonParams bp = close_->params();
  bp.child.tint = look_.icon;
  close_->setParams(std::move(bp));
  static_cast<QGraphicsOpacityEffect*>(close_->graphicsEffect())->setOpacity(look_.iconOpacity);
  place();
  update();
}

void PurchaseAnimatedAppBar::resizeEvent(QResizeEvent*) { place(); }

// Centres the button vertically and adds the slide. A button 32 high sits at y 8 at rest and at y
// 28 with an offset of 20.
void PurchaseAnimatedAppBar::place() {
  const QSize s = close_->sizeHint();
  close_->setGeometry(8,
                      static_cast<int>(std::lround((kToolbarHeight - s.height()) / 2.0 + look_.iconOffset)),
                      s.width(), s.height());
}

void PurchaseAnimatedAppBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look_.background);
  // At header progress 0 the title is fully clear, so drawing it is skipped.
  if (look_.title.alpha() == 0) return;
  p.setFont(textOf(this).title.font());
  p.setPen(look_.title);
  // Equal insets of 56 keep the title centred and clear of the button on the left; a bar 400 wide
  // leaves 288 for it.
  p.drawText(QRect(56, -2, width() - 112, height()), Qt::AlignCenter, title_);
}

}  // namespace zorva
