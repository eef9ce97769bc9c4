/*
 * Drives one scroll position from pointer drags, wheel events, direct calls and timed motion, and
 * tells listeners about it. The application-wide event filter picks out the events under the
 * viewport, handlePointer() turns them into gesture steps, and the steps move the position through
 * setPixels(), the one place where it changes. An activity opens with a start notification and
 * closes in goIdle() with an end; tick() advances glides and animations in between. The engines
 * share a list of themselves, so that a nested one gets its events before the one around it.
 */
#include "platform/ui/scroll_engine.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zorva {

namespace {
constexpr double kTouchSlop = 18.0;
constexpr double kMouseSlop = 4.0;
constexpr double kMinFlingVelocity = 50.0;
constexpr double kMaxFlingVelocity = 8000.0;
constexpr Milliseconds kVelocityWindow{100};
constexpr Milliseconds kPointerStoppedAfter{40};

std::vector<ScrollEngine*>& engines() {
  static std::vector<ScrollEngine*> all;
  return all;
}

bool isPointerEvent(QEvent::Type t) {
  return t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease ||
         t == QEvent::Wheel;
}
}  // namespace

ScrollEngine::ScrollEngine(QWidget* viewport, Clock& clock)
    : QObject(viewport), viewport_(viewport), clock_(&clock) {
  engines().push_back(this);
  // Installed on the application, so child widgets added to the viewport later are watched without
  // a filter of their own.
  qApp->installEventFilter(this);
}

// The flag shared with the subscriptions is cleared, so that one cancelled after this point leaves
// the destroyed maps alone.
ScrollEngine::~ScrollEngine() {
  *alive_ = false;
  auto& all = engines();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ScrollEngine::setExtents(double minExtent, double maxExtent, double viewportDimension) {
  const bool changed = metrics_.minScrollExtent != minExtent || metrics_.maxScrollExtent != maxExtent ||
                       metrics_.viewportDimension != viewportDimension;
  metrics_.minScrollExtent = minExtent;
  metrics_.maxScrollExtent = std::max(minExtent, maxExtent);
  metrics_.viewportDimension = viewportDimension;
  // Only a resting position is sprung back here. If the maximum shrinks from 1000 to 600 while
  // pixels is 900, zero velocity still yields a simulation, because 900 is out of range.
  if (changed && activity_ == Activity::idle && metrics_.outOfRange()) goBallistic(0);
}

void ScrollEngine::jumpTo(double value) {
  if (activity_ != Activity::idle) goIdle();
  if (value == metrics_.pixels) return;
  notify(ScrollNotification::Kind::start);
  setPixels(value);
  notify(ScrollNotification::Kind::end);
}

void ScrollEngine::animateTo(double target, Milliseconds duration, QEasingCurve curve,
                             std::function<void()> onDone) {
  // Ends the running activity first, so an earlier animation's onDone runs before the fields below
  // are overwritten.
  goIdle();
  if (duration.count() <= 0) {
    jumpTo(target);
    if (onDone) onDone();
    return;
  }
  animFrom_ = metrics_.pixels;
  animTo_ = target;
  animDuration_ = duration;
  animCurve_ = curve;
  animDone_ = std::move(onDone);
  setActivity(Activity::animate, false);
}

Subscription ScrollEngine::addListener(std::function<void()> listener) {
  const int id = ++nextId_;
  listeners_[id] = std::move(listener);
  return Subscription([this, id, alive = alive_] {
    if (*alive) listeners_.erase(id);
  });
}

Subscription ScrollEngine::addNotificationListener(std::function<void(const ScrollNotification&)> listener) {
  const int id = ++nextId_;
  notificationListeners_[id] = std::move(listener);
  return Subscription([this, id, alive = alive_] {
    if (*alive) notificationListeners_.erase(id);
  });
}

Subscription ScrollEngine::addPointerListener(std::function<void(bool)> listener) {
  const int id = ++nextId_;
  pointerListeners_[id] = std::move(listener);
  return Subscription([this, id, alive = alive_] {
    if (*alive) pointerListeners_.erase(id);
  });
}

void ScrollEngine::notifyPointer(bool down) {
  // A copy is walked so that listeners may add or cancel subscriptions while being called. The
  // lookup in the live map skips one cancelled meanwhile; one added waits for the next round.
  // setPixels(), setActivity() and notify() do the same.
  auto copy = pointerListeners_;
  for (auto& [id, l] : copy)
    if (pointerListeners_.count(id)) l(down);
}

void ScrollEngine::beginDrag() {
  goIdle();
  setActivity(Activity::drag, true);
}

void ScrollEngine::updateDrag(double delta) {
  if (activity_ != Activity::drag || delta == 0) return;
  if (!physics_.shouldAcceptUserOffset(metrics_)) return;
  // A pointer moving down by 10 lowers the offset by 10 within the extents; past an edge the
  // physics shrinks the step.
  setPixels(metrics_.pixels - physics_.applyPhysicsToUserOffset(metrics_, delta));
}

void ScrollEngine::endDrag(double velocity) {
  if (activity_ != Activity::drag) return;
  goBallistic(velocity);
}

void ScrollEngine::goBallistic(double velocity) {
  auto sim = physics_.createBallisticSimulation(metrics_, velocity);
  if (!sim) {
    goIdle();
    return;
  }
  const bool wasIdle = activity_ == Activity::idle;
  simulation_ = std::move(sim);
  if (wasIdle) {
    setActivity(Activity::ballistic, false);
  } else {
    // A drag that passes into a glide sends no second start, so listeners see one start and one
    // end for the whole gesture.
    activity_ = Activity::ballistic;
    activityStart_ = clock_->elapsed();
    frame_ = clock_->startTimer(
        kFrame, [this] { tick(); }, true);
  }
}

void ScrollEngine::wheel(double delta, bool burstEnds) {
  // Only the first event of a burst comes through here; the rest add updates under the same start.
  if (activity_ != Activity::wheel) {
    goIdle();
    setActivity(Activity::wheel, false);
  }
  // Unlike a drag, the wheel stops at the extents and cannot overscroll.
  const double target =
      std::clamp(metrics_.pixels + delta, metrics_.minScrollExtent, metrics_.maxScrollExtent);
  setPixels(target);
  if (burstEnds) {
    goIdle();
    return;
  }
  wheelEnd_ = clock_->startTimer(kWheelBurstGap, [this] {
    if (activity_ == Activity::wheel) goIdle();
  });
}

void ScrollEngine::setPixels(double value) {
  // The physics returns the part past its overscroll limit, which is taken off. A position already
  // at the limit then stays unchanged and no listener is called.
  const double refused = physics_.applyBoundaryConditions(metrics_, value);
  value -= refused;
  if (value == metrics_.pixels) return;
  metrics_.pixels = value;
  auto copy = listeners_;
  for (auto& [id, l] : copy)
    if (listeners_.count(id)) l();
  notify(ScrollNotification::Kind::update);
}

void ScrollEngine::setActivity(Activity next, bool dragging) {
  activity_ = next;
  activityStart_ = clock_->elapsed();
  ScrollNotification n{ScrollNotification::Kind::start, metrics_, dragging};
  auto copy = notificationListeners_;
  for (auto& [id, l] : copy)
    if (notificationListeners_.count(id)) l(n);
  if (next == Activity::ballistic || next == Activity::animate)
    frame_ = clock_->startTimer(
        kFrame, [this] { tick(); }, true);
}

void ScrollEngine::goIdle() {
  if (activity_ == Activity::idle) return;
  const Activity was = activity_;
  // Set before the callbacks, so that a goIdle() reached from a listener returns at once and the
  // end notification carries dragging as false.
  activity_ = Activity::idle;
  frame_.cancel();
  wheelEnd_.cancel();
  simulation_.reset();
  notify(ScrollNotification::Kind::end);
  if (was == Activity::animate) {
    // Emptied before the call, so that onDone may start another animation with its own callback.
    if (auto done = std::exchange(animDone_, nullptr)) done();
  }
}

void ScrollEngine::tick() {
  const double t = static_cast<double>((clock_->elapsed() - activityStart_).count());
  if (activity_ == Activity::ballistic && simulation_) {
    const double seconds = t / 1000.0;
    const double before = metrics_.pixels;
    const double wanted = simulation_->x(seconds);
    setPixels(wanted);
    const bool refused = metrics_.pixels != wanted && before == metrics_.pixels;
    // Listeners called by setPixels() may have stopped the glide and reset simulation_, so it is
    // tested again.
    if (simulation_ && (simulation_->isDone(seconds) || refused)) goIdle();
  } else if (activity_ == Activity::animate) {
    // With a duration of 200 ms, a frame at 50 gives 0.25 and a late one at 208 is held at 1.
    // animateTo() lets no zero duration get this far.
    const double progress = std::min(1.0, t / static_cast<double>(animDuration_.count()));
    setPixels(animFrom_ + (animTo_ - animFrom_) * animCurve_.valueForProgress(progress));
    if (progress >= 1.0) goIdle();
  }
}

void ScrollEngine::notify(ScrollNotification::Kind kind) {
  ScrollNotification n{kind, metrics_, activity_ == Activity::drag};
  auto copy = notificationListeners_;
  for (auto& [id, l] : copy)
    if (notificationListeners_.count(id)) l(n);
}

double ScrollEngine::releaseVelocity() const {
  if (samples_.size() < 2) return 0;
  const Sample& last = samples_.back();
  // No sample for over 40 ms means the pointer rested before the release, so there is no fling.
  if (clock_->elapsed() - last.at > kPointerStoppedAfter) return 0;
  const Sample* first = &samples_.front();
  // Samples run oldest first, so this finds the earliest one within 100 ms of the last. If y falls
  // from 300 to 250 over 50 ms, the velocity is 50 / 0.05 = 1000 pixels per second.
  for (const auto& s : samples_) {
    if (last.at - s.at <= kVelocityWindow) {
      first = &s;
      break;
    }
  }
  const double dt = static_cast<double>((last.at - first->at).count()) / 1000.0;
  if (dt <= 0) return 0;
  // Pointer moving up (y falling) scrolls forward.
  const double v = -(last.y - first->y) / dt;
  if (std::abs(v) < kMinFlingVelocity) return 0;
  return std::clamp(v, -kMaxFlingVelocity, kMaxFlingVelocity);
}

bool ScrollEngine::ownsEvent(QWidget* receiver) const {
  if (!viewport_ || !receiver || !viewport_->isVisible()) return false;
  if (receiver != viewport_ && !viewport_->isAncestorOf(receiver)) return false;
  // An engine nested inside this one, and around the receiver, takes it.
  for (ScrollEngine* other : engines()) {
    if (other == this || !other->viewport_) continue;
    QWidget* v = other->viewport_;
    if ((v == receiver || v->isAncestorOf(receiver)) && viewport_->isAncestorOf(v)) return false;
  }
  return true;
}

bool ScrollEngine::eventFilter(QObject* watched, QEvent* event) {
  // The release sent to the child at drag start also passes this filter; without the flag it would
  // clear pressed_ and the drag would ignore later moves.
  if (synthesizing_ || !isPointerEvent(event->type()) || !watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (!ownsEvent(receiver)) return false;
  return handlePointer(receiver, event);
}

bool ScrollEngine::handlePointer(QWidget* receiver, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* w = static_cast<QWheelEvent*>(event);
    // Pixel deltas win where the device reports them; otherwise one notch of 120 units becomes 60
    // pixels.
    double dy = !w->pixelDelta().isNull() ? w->pixelDelta().y() : w->angleDelta().y() / 120.0 * kWheelNotch;
    if (w->inverted()) dy = -dy;
    const bool ends = w->phase() == Qt::ScrollEnd || w->phase() == Qt::ScrollMomentum;
    if (dy == 0 && !ends) return false;
    if (metrics_.minScrollExtent == metrics_.maxScrollExtent) return false;
    wheel(-dy, w->phase() == Qt::ScrollEnd);
    return true;
  }
  auto* m = static_cast<QMouseEvent*>(event);
  const auto device = ScrollBehavior::deviceOf(m->pointingDevice());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (m->button() != Qt::LeftButton) return false;
      // Sent before the behaviour check, so listeners also hear presses of devices that may not
      // drag.
      notifyPointer(true);
      if (!behavior_.allows(device)) return false;
      // A press stops a glide or a spring where it is.
      if (activity_ == Activity::ballistic || activity_ == Activity::animate) goIdle();
      pressed_ = true;
      pressGlobal_ = m->globalPosition();
      lastY_ = pressGlobal_.y();
      slop_ = device == ScrollDragDevice::mouse ? kMouseSlop : kTouchSlop;
      pressReceiver_ = receiver;
      samples_.clear();
      samples_.push_back({clock_->elapsed(), lastY_});
      return false;
    case QEvent::MouseMove: {
      if (!pressed_ || !(m->buttons() & Qt::LeftButton)) return false;
      const double y = m->globalPosition().y();
      samples_.push_back({clock_->elapsed(), y});
      while (samples_.size() > 20) samples_.pop_front();
      if (activity_ != Activity::drag) {
        // Only vertical travel counts. A mouse pressed at 200 does nothing at 204 and starts a
        // drag at 205, whose first delta is 5.
        if (std::abs(y - pressGlobal_.y()) <= slop_) return false;
        // The child under the press sees it end far away: no tap.
        if (pressReceiver_) {
          QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5),
                             Qt::LeftButton, Qt::NoButton, m->modifiers(), m->pointingDevice());
          synthesizing_ = true;
          QApplication::sendEvent(pressReceiver_, &cancel);
          synthesizing_ = false;
        }
        beginDrag();
        // The slop is not lost: the content stays under the pointer from the press on.
        lastY_ = pressGlobal_.y();
      }
      updateDrag(y - lastY_);
      lastY_ = y;
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (m->button() != Qt::LeftButton) return false;
      notifyPointer(false);
      if (!pressed_) return false;
      pressed_ = false;
      if (activity_ == Activity::drag) {
        endDrag(releaseVelocity());
        // Kept from the child, which already had its release when the drag began.
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace zorva
