/*
 * Runs one flight from a clock instead of letting Qt play the animation. start() puts a layer into
 * the overlay and queues measureAndRun(), which fixes the end points and starts two timers; both
 * call tick(), which sets the shared animation's time and asks the layer to repaint. The layer
 * calls back into paintCopies(), where frame() derives a copy's look from that one value. At the
 * full duration tick() disposes of the flight and then reports completion. Once started, the
 * controller is a child of its layer and goes with it, so callers must not delete it.
 */
#include "feature/lucky_wheel/presentation/ui/flying/flying_animation_controller.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "platform/ui/overlay_host.h"

namespace zorva {

namespace {

QPointer<FlyingAnimationController>& lastFlight() {
  static QPointer<FlyingAnimationController> last;
  return last;
}

// The layer above the window that draws the copies; it takes no input.
class FlightLayer : public QWidget {
 public:
  explicit FlightLayer(QWidget* parent) : QWidget(parent) {
    setObjectName("flying_animation_layer");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  // A plain pointer: dispose() clears it before the layer is removed, so a late paint finds null
  // and draws nothing.
  FlyingAnimationController* controller = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!controller) return;
    QPainter p(this);
    controller->paintCopies(p);
  }
};

QPointF quadraticBezier(QPointF a, QPointF c, QPointF b, double t) {
  const double u = 1 - t;
  return u * u * a + 2 * t * u * c + t * t * b;
}

}  // namespace

Milliseconds FlyingAnimationConfig::staggerFor(int n) {
  if (n <= 1) return Milliseconds(0);
  if (n <= 4) return Milliseconds(120);
  if (n <= 8) return Milliseconds(140);
  if (n <= 12) return Milliseconds(100);
  return Milliseconds(80);
}

FlyingAnimationConfig FlyingAnimationConfig::make(int itemCount, bool enableRotation,
                                                  std::optional<Milliseconds> duration) {
  FlyingAnimationConfig c;
  // A negative count becomes 0, which gives a flight without copies that still runs its time and
  // completes.
  c.itemCount = std::max(0, itemCount);
  c.duration = duration.value_or(Milliseconds(1200));
  c.staggerDelay = staggerFor(c.itemCount);
  c.enableRotation = enableRotation;
  return c;
}

FlyingAnimationController::FlyingAnimationController(QWidget* context, QPixmap flyingView, QWidget* source,
                                                     QWidget* target, FlyingAnimationConfig config,
                                                     std::function<void()> onComplete,
                                                     std::function<void()> onStart, Clock& clock)
    : context_(context),
      view_(std::move(flyingView)),
      source_(source),
      target_(target),
      config_(config),
      onComplete_(std::move(onComplete)),
      onStart_(std::move(onStart)),
      clock_(&clock),
      travel_(rewardEaseInOut()),
      scaleCurve_(rewardEaseOut()),
      fade_(rewardEaseOut()) {
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(static_cast<int>(config_.duration.count()));
}

FlyingAnimationController::~FlyingAnimationController() = default;

FlyingAnimationController* FlyingAnimationController::lastStarted() { return lastFlight(); }

void FlyingAnimationController::start() {
  // A controller flies once; a second call, or a context that is already gone, leaves everything
  // untouched.
  if (started_ || !context_) return;
  started_ = true;
  lastFlight() = this;
  OverlayHost* host = OverlayHost::root(context_);
  auto* layer = new FlightLayer(host->navigator());
  layer->controller = this;
  layer_ = layer;
  // Ownership passes to the layer here, which is why dispose() need not delete a started
  // controller itself.
  setParent(layer);
  host->insert(layer, {OverlayTier::top, OverlayHits::none});
  animation_.setCurrentTime(0);
  // Measured and placed once the layer has its size: after the next frame.
  QMetaObject::invokeMethod(this, [this] { measureAndRun(); }, Qt::QueuedConnection);
}

void FlyingAnimationController::measureAndRun() {
  // The queued call can arrive after dispose(), when there is nothing left to measure.
  if (disposed_) return;
  // A null picture leaves the size unset, so frame() yields nothing, yet the callbacks still run
  // on time.
  if (!view_.isNull()) viewSize_ = view_.deviceIndependentSize();
  calculatePositions();
  animation_.setCurrentTime(0);
  startedAt_ = clock_->elapsed();
  if (onStart_) onStart_();
  // The start callback may have disposed of the flight; timers started now would outlive their
  // cancelling.
  if (disposed_) return;
  ticker_ = clock_->startTimer(Milliseconds(kFrameMs), [this] { tick(); }, true);
  // The landing falls on the flight's last moment, not on the next frame after it.
  endTimer_ = clock_->startTimer(config_.duration, [this] { tick(); });
  if (layer_) layer_->update();
}

QPointF FlyingAnimationController::centreOf(const QWidget* w) const {
  // Goes through global coordinates because the widget and the layer need not share a parent.
  const QPointF global = w->mapToGlobal(QPointF(w->width() / 2.0, w->height() / 2.0));
  return layer_ ? layer_->mapFromGlobal(global) : global;
}

// Uses the real views when both are visible. Otherwise the copies fly from the layer's centre to a
// point 150 below its top, and the target size stays unset, which makes frame() shrink them
// towards zero.
void FlyingAnimationController::calculatePositions() {
  startPositions_.clear();
  endPositions_.clear();
  const bool sourceShown = source_ && source_->isVisible();
  const bool targetShown = target_ && target_->isVisible();
  const QSizeF window = layer_ ? QSizeF(layer_->size()) : QSizeF();
  for (int i = 0; i < config_.itemCount; ++i) {
    if (sourceShown && targetShown) {
      const QPointF from = centreOf(source_);
      const QPointF to = centreOf(target_);
      startPositions_.push_back(from);
      // Spreads the landing points in a pattern of six: with the default spreads, copies 0 to 3
      // get (-12, 0), (0, 6), (12, 0) and (-12, 6).
      endPositions_.push_back(to + QPointF(((i % 3) - 1) * config_.spreadX, (i % 2) * config_.spreadY));
    } else {
      startPositions_.push_back(QPointF(window.width() / 2, window.height() / 2));
      endPositions_.push_back(QPointF(window.width() / 2, 150));
    }
  }
  if (sourceShown && targetShown) targetSize_ = QSizeF(target_->size());
}

// The share of the flight after which copy i sets off. With eight copies over 1,760 ms the stagger
// is 140 ms, so copy 7 starts at 980 / 1760, about 0.56.
double FlyingAnimationController::begin(int i) const {
  const double d = static_cast<double>(config_.duration.count());
  if (d <= 0) return 0;
  return std::clamp(i * static_cast<double>(config_.staggerDelay.count()) / d, 0.0, 1.0);
}

// Stretches what remains after the copy's start to 0 to 1, so all copies finish together: copy 7
// of the example above is halfway when the shared value is about 0.78. A copy whose start is
// clamped to 1 stays at 0 until the very end and then jumps to 1.
double FlyingAnimationController::local(int i) const {
  const double v = animation_.currentValue().toDouble();
  const double b = begin(i);
  if (v <= b) return b >= 1 && v >= 1 ? 1 : 0;
  if (b >= 1) return 1;
  return std::clamp((v - b) / (1 - b), 0.0, 1.0);
}

QPointF FlyingAnimationController::currentTargetCentre(bool& exists) const {
  exists = target_ && target_->isVisible();
  return exists ? centreOf(target_) : QPointF();
}

std::optional<FlyingCopyFrame> FlyingAnimationController::frame(int i) const {
  if (i < 0 || i >= static_cast<int>(startPositions_.size()) || !viewSize_) return std::nullopt;
  const double l = local(i);
  const double travel = travel_.valueForProgress(l);
  // The path eases once more on top of the eased travel.
  const double t = travel_.valueForProgress(travel);
  const QPointF start = startPositions_[i];
  QPointF end = endPositions_[i];
  bool targetExists = false;
  const QPointF now = currentTargetCentre(targetExists);
  // Follows a target that moves during the flight and draws the spread in at the same time: a copy
  // 12 to the right of a still target aims 6 to the right at t = 0.5 and at its centre at t = 1.
  if (targetExists) end = end + (now - end) * t;
  // The control point lies above the higher end, as y grows downwards: from y 500 to y 300 with an
  // arc of 120 it sits at 180.
  const QPointF control((start.x() + end.x()) / 2, std::min(start.y(), end.y()) - config_.arcHeight);
  FlyingCopyFrame f;
  f.position = quadraticBezier(start, control, end, t);
  const double targetScale =
      targetSize_ && viewSize_->width() > 0 ? targetSize_->width() / viewSize_->width() : 0.0;
  f.scale = 1 + (targetScale - 1) * scaleCurve_.valueForProgress(l);
  f.rotation = config_.enableRotation ? 2 * std::numbers::pi * travel_.valueForProgress(l) : 0;
  // With a fade ratio of 0.2 a copy stays opaque up to 0.8 of its own progress; at 0.9 it is
  // halfway into the fade curve.
  const double keep = 1 - config_.fadeOutRatio;
  f.opacity = l <= keep ? 1.0 : 1.0 - fade_.valueForProgress((l - keep) / config_.fadeOutRatio);
  return f;
}

void FlyingAnimationController::paintCopies(QPainter& p) const {
  if (view_.isNull() || !viewSize_) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(-viewSize_->width() / 2, -viewSize_->height() / 2, viewSize_->width(), viewSize_->height());
  for (int i = 0; i < config_.itemCount; ++i) {
    const auto f = frame(i);
    if (!f || f->opacity <= 0 || f->scale <= 0) continue;
    p.save();
    // The box is centred on the origin, so after this move the copy turns and shrinks about its
    // own centre.
    p.translate(f->position);
    p.rotate(f->rotation * 180 / std::numbers::pi);
    p.scale(f->scale, f->scale);
    p.setOpacity(f->opacity);
    p.drawPixmap(box, view_, QRectF(view_.rect()));
    p.restore();
  }
}

void FlyingAnimationController::tick() {
  if (disposed_) return;
  // Progress comes from the time elapsed, not from the number of ticks, so late frames skip ahead
  // instead of lengthening the flight.
  const auto elapsed = clock_->elapsed() - startedAt_;
  const bool done = elapsed >= config_.duration;
  animation_.setCurrentTime(static_cast<int>(std::min(elapsed, config_.duration).count()));
  if (layer_) layer_->update();
  if (!done) return;
  // Copied first, because dispose() gives up the layer that owns this object; after it no member
  // may be touched.
  auto onComplete = onComplete_;
  dispose();
  if (onComplete) onComplete();
}

// Ends the flight at any stage; repeated calls do nothing. Called before the end, it drops the
// copies without running the completion callback. A controller that was not started has no layer
// and deletes itself.
void FlyingAnimationController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  ticker_.cancel();
  endTimer_.cancel();
  if (layer_) {
    static_cast<FlightLayer*>(layer_.data())->controller = nullptr;
    if (OverlayHost* host = OverlayHost::root(layer_)) host->remove(layer_);
    else layer_->deleteLater();
  } else {
    deleteLater();
  }
}

}  // namespace zorva
