/*
 * Lays out a leading control, a centred title and trailing actions by hand from their size hints,
 * and takes ownership of them by reparenting. setTitle can swap the title later, with a cross-fade
 * in which the old title stays alive, held in fading_, until the animation ends.
 */
#include "component/scaffold/qelt_app_bar.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <typeinfo>

#include "component/button/qelt_icon_button.h"
#include "component/scaffold/route_pop.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"

namespace zorva {

QeltIconButton* QeltAppBar::backButton(QWidget* context, Clock& clock) {
  QeltIconButtonParams p;
  p.child = {assets::svg::back, {18, 18}, colorsOf(context).textPrimary};
  p.backgroundColor = Qt::white;
  p.pressedColor = ui::argb(0xFFE7E6EA);
  auto* b = new QeltIconButton(p, context, clock);
  b->setObjectName("app_bar.back");
  b->setAccessibleName("Back");
  // The handler needs the button's own pointer, so it is set once the button exists and passed in
  // by a second setParams.
  p.onTap = [b] { popCurrentRoute(b); };
  b->setParams(p);
  return b;
}

QeltAppBar::QeltAppBar(QeltAppBarParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)) {
  setObjectName("qelt_app_bar");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  if (p_.leading) {
    leading_ = p_.leading;
    leading_->setParent(this);
  } else if (!p_.noLeading) {
    leading_ = backButton(this, clock);
  }
  if (p_.title) p_.title->setParent(this);
  for (QWidget* a : p_.actions) a->setParent(this);
}

void QeltAppBar::setTitle(QWidget* title) {
  QWidget* old = p_.title;
  const bool otherKind = old && title &&
                         (typeid(*old) != typeid(*title) || old->objectName() != title->objectName());
  // Ends a fade still running. Its animation is a child of the fading title and dies with it; left
  // alive, it would keep a raw pointer to the current title's effect, which the new effect set
  // below replaces and deletes.
  delete fading_.data();
  p_.title = title;
  if (title) {
    title->setParent(this);
    title->show();
  }
  // Places the new title at once, without waiting for a resize; the handler doesn't use its
  // argument.
  resizeEvent(nullptr);
  if (!old) return;
  if (!otherKind || ui::ZorvaThemeHost::instance().disableAnimations()) {
    delete old;
    return;
  }
  fading_ = old;
  auto* outgoing = new QGraphicsOpacityEffect(old);
  old->setGraphicsEffect(outgoing);
  auto* incoming = new QGraphicsOpacityEffect(title);
  incoming->setOpacity(0);
  title->setGraphicsEffect(incoming);
  auto* fade = new QVariantAnimation(old);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setDuration(200);
  QPointer<QWidget> in(title);
  connect(fade, &QVariantAnimation::valueChanged, old, [outgoing, in, incoming](const QVariant& v) {
    outgoing->setOpacity(1 - v.toDouble());
    // The effect belongs to the incoming title, so the guard on the title also guards the effect.
    if (in) incoming->setOpacity(v.toDouble());
  });
  connect(fade, &QVariantAnimation::finished, old, [this, old, in] {
    if (in) in->setGraphicsEffect(nullptr);
    if (fading_ == old) fading_ = nullptr;
    old->deleteLater();
  });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize QeltAppBar::sizeHint() const { return QSize(360, static_cast<int>(preferredHeight())); }

void QeltAppBar::resizeEvent(QResizeEvent*) {
  const int h = height();
  int left = 0, right = width();
  if (leading_) {
    const QSize s = leading_->sizeHint();
    leading_->setGeometry(8, (h - s.height()) / 2, s.width(), s.height());
    left = 8 + s.width();
  }
  // Goes backwards from the right edge, so the last action in the list sits outermost, with 8 to
  // the right of each.
  for (auto it = p_.actions.rbegin(); it != p_.actions.rend(); ++it) {
    const QSize s = (*it)->sizeHint();
    right -= s.width() + 8;
    (*it)->setGeometry(right, (h - s.height()) / 2, s.width(), s.height());
  }
  if (p_.title) {
    // Centred on the bar, narrowed to stay clear of both sides.
    const int side = std::max(left, width() - right);
    // On a bar 360 wide, a leading control 40 wide gives left = 48 and one action 24 wide takes
    // 32. The larger side, 48, is kept free on both sides, so w = 264 and a title wanting 300 gets
    // 264 at x = 48.
    const int w = std::max(0, width() - 2 * side);
    const QSize s = p_.title->sizeHint();
    p_.title->setGeometry((width() - std::min(w, s.width())) / 2, (h - s.height()) / 2,
                          std::min(w, s.width()), s.height());
  }
}

void QeltAppBar::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), p_.backgroundColor.value_or(colorsOf(this).white));
}

}  // namespace zorva
