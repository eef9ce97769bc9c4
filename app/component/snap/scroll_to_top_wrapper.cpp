/*
 * Turns the engine's scroll position into a fading overlay button. Engine notifications go through
 * checkVisibility, which acts only when the threshold is crossed: it switches mouse transparency
 * at once, then starts a timer whose ticks move the opacity toward its new end. A tap animates the
 * engine back to offset 0. Meanwhile place() keeps the overlay in its corner and on top as the
 * view resizes or gains children.
 */
#include "component/snap/scroll_to_top_wrapper.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "component/button/qelt_icon_button.h"
#include "core/theme/theme_accessor.h"
#include "gen/assets.gen.h"

namespace zorva {

namespace {
constexpr int kRight = 20, kBottom = 110, kShadowRoom = 6;
}

ScrollToTopWrapper::ScrollToTopWrapper(QWidget* view, ScrollEngine& engine, ScrollToTopWrapperParams params,
                                       Clock& clock)
    : QWidget(view), view_(view), engine_(&engine), p_(std::move(params)), clock_(&clock) {
  setObjectName("scroll_to_top");
  QeltIconButtonParams bp;
  bp.child = {assets::svg::scrollTop, {20, 20}, {}};
  bp.padding = ui::ZorvaInsets::all(14);
  bp.backgroundColor = colorsOf(this).white;
  bp.pressedColor = ui::argb(0xFFE7E6EA);
  bp.onTap = [this] { scrollToTop(); };
  button_ = new QeltIconButton(bp, this, clock);
  button_->setObjectName("scroll_to_top.button");
  button_->setAccessibleName("Back to top");
  auto* effect = new QGraphicsOpacityEffect(this);
  effect->setOpacity(0);
  setGraphicsEffect(effect);
  // The widget stays shown even at opacity 0, so without this it would take clicks meant for the
  // content below.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  view->installEventFilter(this);
  listener_ = engine.addListener([this] {
    if (view_) checkVisibility(engine_->pixels());
  });
  place();
  show();
}

void ScrollToTopWrapper::checkVisibility(double offset) {
  const bool visible = offset > p_.showThreshold;
  if (visible == visible_) return;
  visible_ = visible;
  setAttribute(Qt::WA_TransparentForMouseEvents, !visible_);
  button_->setAttribute(Qt::WA_TransparentForMouseEvents, !visible_);
  // Starting from the current opacity avoids a jump when a fade is reversed: turned back at 0.4,
  // it runs from 0.4 to 0.
  fadeFrom_ = opacity_;
  fadeStart_ = clock_->elapsed();
  fader_ = clock_->startTimer(
      Milliseconds(16), [this] { fade(); }, true);
  // Must follow the timer's assignment: with a zero duration this call already reaches t = 1 and
  // cancels it.
  fade();
}

void ScrollToTopWrapper::fade() {
  const double t = p_.fadeDuration.count() <= 0
                       ? 1.0
                       : std::min(1.0, static_cast<double>((clock_->elapsed() - fadeStart_).count()) /
                                           p_.fadeDuration.count());
  opacity_ = fadeFrom_ + ((visible_ ? 1.0 : 0.0) - fadeFrom_) * t;
  static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(opacity_);
  if (t >= 1.0) fader_.cancel();
}

void ScrollToTopWrapper::scrollToTop() { engine_->animateTo(0, p_.scrollDuration, p_.scrollCurve); }

bool ScrollToTopWrapper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) place();
  return false;
}

void ScrollToTopWrapper::place() {
  if (!view_) return;
  const QSize b = button_->sizeHint();
  const QSize s(b.width() + 2 * kShadowRoom, b.height() + 2 * kShadowRoom);
  // In a 400 wide view a 48 wide button gives x = 400 - 20 - 48 - 6 = 326; the button itself then
  // spans 332 to 380, leaving 20 on the right.
  setGeometry(view_->width() - kRight - b.width() - kShadowRoom,
              view_->height() - kBottom - b.height() - kShadowRoom, s.width(), s.height());
  button_->setGeometry(kShadowRoom, kShadowRoom, b.width(), b.height());
  raise();
}

void ScrollToTopWrapper::paintEvent(QPaintEvent*) {
  // Two soft shadows at (−2, −2) and (2, 2), black at 8 %.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF c = QRectF(button_->geometry());
  for (QPointF off : {QPointF(-2, -2), QPointF(2, 2)}) {
    // Three stacked ellipses of alpha 7 reach about 21 of 255 where all overlap. The widest
    // extends 2 + 3 = 5, inside kShadowRoom.
    for (int i = 1; i <= 3; ++i) {
      p.setBrush(QColor(0, 0, 0, 7));
      p.drawEllipse(c.translated(off).adjusted(-i, -i, i, i));
    }
  }
}

}  // namespace zorva
