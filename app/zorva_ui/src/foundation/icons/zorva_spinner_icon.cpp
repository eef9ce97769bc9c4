/*
 * Turns the spinner picture by painting it at the angle of an endless one-second animation.
 * Showing, hiding and theme changes drive that animation: it runs only once the widget is visible,
 * pauses on hide and stops when animations are disabled.
 */
#include "foundation/icons/zorva_spinner_icon.h"

#include <QPainter>
#include <cmath>

#include "foundation/icons/zorva_icons.h"
#include "foundation/theme/zorva_theme.h"

namespace zorva::ui {

ZorvaSpinnerIcon::ZorvaSpinnerIcon(double size, QWidget* parent) : QWidget(parent), size_(size) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  anim_ = new QVariantAnimation(this);
  anim_->setStartValue(0.0);
  anim_->setEndValue(1.0);
  anim_->setDuration(1000);
  anim_->setLoopCount(-1);
  connect(anim_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(&ZorvaThemeHost::instance(), &ZorvaThemeHost::changed, this, [this] { syncWithMedia(); });
  int s = static_cast<int>(std::ceil(size));
  setFixedSize(s, s);
}

QSize ZorvaSpinnerIcon::sizeHint() const {
  int s = static_cast<int>(std::ceil(size_));
  return {s, s};
}

double ZorvaSpinnerIcon::turns() const {
  // Stopped means upright, whatever value the animation last had; a paused spinner keeps its
  // angle.
  if (anim_->state() == QAbstractAnimation::Stopped) return 0.0;
  return anim_->currentValue().toDouble();
}

void ZorvaSpinnerIcon::syncWithMedia() {
  if (ZorvaThemeHost::instance().disableAnimations()) {
    anim_->stop();
    // Stopping leaves the last turned frame on screen, so a repaint is needed to show it upright.
    update();
  } else if (isVisible() && anim_->state() != QAbstractAnimation::Running) {
    // A paused animation goes on from its angle, where start() would jump back to zero.
    if (anim_->state() == QAbstractAnimation::Paused)
      anim_->resume();
    else
      anim_->start();
  }
}

void ZorvaSpinnerIcon::showEvent(QShowEvent*) { syncWithMedia(); }

// Paused while hidden, like a ticker that stops with its view.
void ZorvaSpinnerIcon::hideEvent(QHideEvent*) {
  if (anim_->state() == QAbstractAnimation::Running) anim_->pause();
}

void ZorvaSpinnerIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Moves the origin to the centre so that the rotation does not swing the picture around its top
  // left corner. At size 24 the pivot is (12, 12), and 0.25 turns give 90 degrees.
  p.translate(size_ / 2, size_ / 2);
  p.rotate(turns() * 360.0);
  p.translate(-size_ / 2, -size_ / 2);
  paintSvg(p, QRectF(0, 0, size_, size_), ZorvaIcons::spinner().image, ambientIconColor(this));
}

}  // namespace zorva::ui
