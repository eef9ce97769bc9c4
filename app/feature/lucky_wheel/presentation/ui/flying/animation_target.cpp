/*
 * Keeps a process-wide map from tag to widget, so that code without a pointer to a view can look
 * it up. The map holds guarded pointers, so a widget that is gone reads as null instead of
 * dangling.
 */
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"

#include <QHash>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {
// The one tag registry of the application; touched on the UI thread only.
QHash<QString, QPointer<QWidget>>& animationTagRegistry() {
  static QHash<QString, QPointer<QWidget>> registry;
  return registry;
}
}  // namespace

AnimationTarget::AnimationTarget(QString tag, QWidget* child, QWidget* parent)
    : QWidget(parent), tag_(std::move(tag)), child_(child) {
  setObjectName(tag_);
  if (child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
  }
  // Bound to this object, the timer does not fire if the target is destroyed before the event
  // loop's next turn.
  QTimer::singleShot(0, this, [this] { animationTagRegistry().insert(tag_, this); });
}

AnimationTarget::~AnimationTarget() { animationTagRegistry().remove(tag_); }

QWidget* AnimationTarget::getKey(const QString& tag) {
  auto it = animationTagRegistry().constFind(tag);
  return it == animationTagRegistry().constEnd() ? nullptr : it->data();
}

QSize AnimationTarget::sizeHint() const { return child_ ? child_->sizeHint() : QWidget::sizeHint(); }

}  // namespace zorva
