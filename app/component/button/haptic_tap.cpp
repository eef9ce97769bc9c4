/*
 * Watches left presses and releases through an event filter and plays feedback when the two lie
 * close together. The press position waits in down_ until the next left release, which consumes
 * it. The filter returns false on every path, so the watched widgets still get their events.
 */
#include "component/button/haptic_tap.h"

#include <QLineF>
#include <QMouseEvent>

#include "core/haptic/haptic_service.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"
#include "platform/ui/provider_scope.h"

namespace zorva {

HapticTap::HapticTap(QWidget* target, HapticFeedbackType type, bool disabled, double tolerance)
    : QObject(target), target_(target), type_(type), disabled_(disabled), tolerance_(tolerance) {
  target->installEventFilter(this);
}

void HapticTap::watch(QWidget* other) { other->installEventFilter(this); }

void HapticTap::play(const QWidget* context, HapticFeedbackType type) {
  play(providerScopeOf(context), type);
}

void HapticTap::play(ProviderContainer* c, HapticFeedbackType type) {
  if (!c) return;
  // Feedback never fails the tap that asked for it.
  std::shared_ptr<HapticService> service;
  // A failed read of the service ends here silently, so the exception cannot reach the event
  // handling that called play.
  try {
    service = c->read(hapticServiceProvider.notifier());
  } catch (...) {
    return;
  }
  switch (type) {
    case HapticFeedbackType::lightImpact:
      startTask("haptic_tap: lightImpact", service->lightImpact());
      break;
    case HapticFeedbackType::mediumImpact:
      startTask("haptic_tap: mediumImpact", service->mediumImpact());
      break;
    case HapticFeedbackType::heavyImpact:
      startTask("haptic_tap: heavyImpact", service->heavyImpact());
      break;
  }
}

bool HapticTap::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
  auto* m = static_cast<QMouseEvent*>(event);
  if (m->button() != Qt::LeftButton) return false;
  // Positions in global coordinates, so a proxy and its target agree.
  const QPointF at = m->globalPosition();
  if (event->type() == QEvent::MouseButtonPress) {
    down_ = at;
    return false;
  }
  // Taking the position out makes each press count once: when a watched proxy forwards its release
  // to the target, the second sighting finds nothing and stays silent.
  const auto down = std::exchange(down_, std::nullopt);
  if (disabled_ || !down || !target_) return false;
  // The limit itself is excluded: with 18, a move of 10 right and 10 down (about 14.1) plays, and
  // one of exactly 18 does not.
  if (QLineF(*down, at).length() < tolerance_) play(target_, type_);
  (void)watched;
  return false;
}

}  // namespace zorva
