#pragma once
// The one scroll engine of the application's views. It owns a scroll
// position over extents, turns pointer drags (mouse, touch, pen, as the
// behaviour allows) into position changes through the physics, runs the
// ballistic motion after a release and programmatic animations on frame
// ticks of a Clock, and moves by wheel within the extents. Views lay their
// content out from pixels() and listen for changes.
//
// Input: the engine watches the events of its viewport and every widget
// inside it; the innermost engine under the pointer takes them. A press goes
// to the child under it as usual; once the pointer moves past the drag slop,
// the engine takes the gesture, and the child sees its press end away from
// it (so it runs no tap).
//
// A wheel burst starts with the first wheel event while no wheel scroll runs
// and ends 100 ms after the last one, or at once on the device's scroll-end
// phase.
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/stream/subscription.h"
#include "platform/time/clock.h"
#include "platform/ui/scroll_behavior.h"
#include "platform/ui/scroll_physics.h"

namespace zorva {

struct ScrollNotification {
  enum class Kind { start, update, end };
  Kind kind = Kind::update;
  ScrollMetrics metrics;
  bool dragging = false;  // a pointer drives the position
};

class ScrollEngine : public QObject {
 public:
  enum class Activity { idle, drag, ballistic, animate, wheel };
  static constexpr Milliseconds kFrame{16};
  static constexpr Milliseconds kWheelBurstGap{100};
  static constexpr double kWheelNotch = 60.0;  // logical pixels per 120 units of angle

  explicit ScrollEngine(QWidget* viewport, Clock& clock = Clock::system());
  ~ScrollEngine() override;

  void setPhysics(QeltBouncingScrollPhysics physics) { physics_ = physics; }
  const QeltBouncingScrollPhysics& physics() const { return physics_; }
  void setBehavior(ScrollBehavior behavior) { behavior_ = behavior; }
  // New extents keep the position; content that shrank under a resting
  // position springs back.
  void setExtents(double minExtent, double maxExtent, double viewportDimension);

  ScrollMetrics metrics() const { return metrics_; }
  double pixels() const { return metrics_.pixels; }
  Activity activity() const { return activity_; }
  bool isScrolling() const { return activity_ != Activity::idle; }
  bool isDragging() const { return activity_ == Activity::drag; }
  QWidget* viewport() const { return viewport_; }
  Clock& clock() const { return *clock_; }

  void jumpTo(double pixels);
  // Over `duration` with `curve`; onDone runs when it ends or is interrupted.
  void animateTo(double target, Milliseconds duration, QEasingCurve curve = QEasingCurve::Linear,
                 std::function<void()> onDone = {});

  // Called at every change of pixels.
  [[nodiscard]] Subscription addListener(std::function<void()> listener);
  [[nodiscard]] Subscription addNotificationListener(std::function<void(const ScrollNotification&)> listener);
  // Raw pointer down (true) and up (false) anywhere over the viewport.
  [[nodiscard]] Subscription addPointerListener(std::function<void(bool down)> listener);

  // The gesture steps, also for callers that drive the engine themselves.
  // A drag delta is the pointer's move (positive: down, the offset falls);
  // velocities and wheel deltas are in scroll-offset direction (positive:
  // the content moves up), velocities in logical pixels per second.
  void beginDrag();
  void updateDrag(double delta);
  void endDrag(double velocity);
  void wheel(double delta, bool burstEnds = false);
  void goBallistic(double velocity);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Sample {
    Milliseconds at;
    double y;
  };
  void setPixels(double value);
  void setActivity(Activity next, bool dragging);
  void goIdle();
  void tick();
  void notify(ScrollNotification::Kind kind);
  double releaseVelocity() const;
  bool ownsEvent(QWidget* receiver) const;
  bool handlePointer(QWidget* receiver, QEvent* event);
  void notifyPointer(bool down);

  QPointer<QWidget> viewport_;
  Clock* clock_;
  QeltBouncingScrollPhysics physics_ = QeltBouncingScrollPhysics::overAlwaysScrollable();
  ScrollBehavior behavior_ = kMouseEnabledScrollBehavior;
  ScrollMetrics metrics_;
  Activity activity_ = Activity::idle;

  Timer frame_;
  Timer wheelEnd_;
  std::unique_ptr<Simulation> simulation_;
  Milliseconds activityStart_{0};
  double animFrom_ = 0, animTo_ = 0;
  Milliseconds animDuration_{0};
  QEasingCurve animCurve_;
  std::function<void()> animDone_;

  // Pointer tracking.
  bool pressed_ = false;
  bool synthesizing_ = false;
  QPointF pressGlobal_;
  double lastY_ = 0;
  double slop_ = 0;
  QPointer<QWidget> pressReceiver_;
  std::deque<Sample> samples_;

  int nextId_ = 0;
  std::map<int, std::function<void()>> listeners_;
  std::map<int, std::function<void(const ScrollNotification&)>> notificationListeners_;
  std::map<int, std::function<void(bool)>> pointerListeners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
