#pragma once
// An implicit transition: the drawn value moves from the value shown at this
// moment to a new target over a duration and curve, repainting its widget.
#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_text_style.h"
#include "foundation/theme/zorva_values.h"

namespace zorva::ui {

template <class T>
T lerpValue(const T& a, const T& b, double t);
template <>
inline QColor lerpValue(const QColor& a, const QColor& b, double t) {
  return lerpColor(a, b, t);
}
template <>
inline double lerpValue(const double& a, const double& b, double t) {
  return lerpDouble(a, b, t);
}
template <>
inline ZorvaTextStyle lerpValue(const ZorvaTextStyle& a, const ZorvaTextStyle& b, double t) {
  return ZorvaTextStyle::lerp(a, b, t);
}

template <class T>
class ZorvaTransition {
 public:
  explicit ZorvaTransition(QWidget* owner, T initial = T{}) : owner_(owner), from_(initial), to_(initial) {}
  ~ZorvaTransition() { delete anim_; }
  ZorvaTransition(const ZorvaTransition&) = delete;
  ZorvaTransition& operator=(const ZorvaTransition&) = delete;

  const T& target() const { return to_; }
  T value() const {
    if (!anim_ || anim_->state() != QAbstractAnimation::Running) return to_;
    return lerpValue(from_, to_, anim_->currentValue().toDouble());
  }
  bool running() const { return anim_ && anim_->state() == QAbstractAnimation::Running; }

  // Starts moving toward `target` unless it is the current target already.
  void animateTo(const T& target, Duration duration, const QEasingCurve& curve = easeOutCubic()) {
    if (target == to_ && initialized_) return;
    // The first target is shown at once: there is nothing drawn to move from.
    if (!initialized_) duration = Duration::zero();
    initialized_ = true;
    from_ = value();
    to_ = target;
    int ms = static_cast<int>((duration.count() + 500) / 1000);
    if (ms <= 0) {
      if (anim_) anim_->stop();
      if (owner_) owner_->update();
      return;
    }
    if (!anim_) {
      anim_ = new QVariantAnimation();
      anim_->setStartValue(0.0);
      anim_->setEndValue(1.0);
      QObject::connect(anim_, &QVariantAnimation::valueChanged, owner_, [w = QPointer<QWidget>(owner_)] {
        if (w) w->update();
      });
    }
    anim_->stop();
    anim_->setDuration(ms);
    anim_->setEasingCurve(curve);
    anim_->start();
  }
  void jumpTo(const T& target) { animateTo(target, Duration::zero()); }

 private:
  QWidget* owner_;
  T from_;
  T to_;
  bool initialized_ = false;
  QVariantAnimation* anim_ = nullptr;
};

}  // namespace zorva::ui
