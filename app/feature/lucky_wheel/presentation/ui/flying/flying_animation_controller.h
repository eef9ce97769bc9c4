#pragma once
// One flight: copies of a picture travel from a source view to a target view
// in a layer above the whole window, along arcs, staggered, shrinking to the
// target's size, turning and fading out; all copies share one animation.
#include <QEasingCurve>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/time/clock.h"

namespace zorva {

struct FlyingAnimationConfig {
  int itemCount = 1;
  Milliseconds duration{1200};
  Milliseconds staggerDelay{0};
  bool enableRotation = false;
  double arcHeight = 120;
  double spreadX = 12;
  double spreadY = 6;
  double fadeInRatio = 0;
  double fadeOutRatio = 0.2;

  // Without a duration a flight takes 1,200 ms; the stagger follows the count.
  static FlyingAnimationConfig make(int itemCount, bool enableRotation, std::optional<Milliseconds> duration);
  static Milliseconds staggerFor(int itemCount);
};

// What one copy looks like at the current moment of the flight.
struct FlyingCopyFrame {
  QPointF position;  // centre, in the layer's coordinates
  double scale = 1;
  double rotation = 0;  // radians
  double opacity = 1;
};

class FlyingAnimationController : public QObject {
 public:
  static constexpr int kFrameMs = 16;

  FlyingAnimationController(QWidget* context, QPixmap flyingView, QWidget* source, QWidget* target,
                            FlyingAnimationConfig config, std::function<void()> onComplete,
                            std::function<void()> onStart, Clock& clock);
  ~FlyingAnimationController() override;

  void start();
  void dispose();

  const FlyingAnimationConfig& config() const { return config_; }
  bool isDisposed() const { return disposed_; }
  const std::vector<QPointF>& startPositions() const { return startPositions_; }
  const std::vector<QPointF>& endPositions() const { return endPositions_; }
  std::optional<QSizeF> viewSize() const { return viewSize_; }
  std::optional<QSizeF> targetSize() const { return targetSize_; }
  // The shared animation (0 to 1); its time follows the clock.
  const QVariantAnimation& animation() const { return animation_; }
  double begin(int i) const;
  // None before the positions are known or without a measured copy.
  std::optional<FlyingCopyFrame> frame(int i) const;
  QWidget* layer() const { return layer_; }
  // Draws every copy (the layer's paint).
  void paintCopies(QPainter& painter) const;

  // The flight started last in this process, for tests and benchmarks.
  static FlyingAnimationController* lastStarted();

 private:
  void measureAndRun();
  void calculatePositions();
  void tick();
  double local(int i) const;
  QPointF currentTargetCentre(bool& exists) const;
  QPointF centreOf(const QWidget* w) const;

  QPointer<QWidget> context_;
  QPixmap view_;
  QPointer<QWidget> source_, target_;
  FlyingAnimationConfig config_;
  std::function<void()> onComplete_, onStart_;
  Clock* clock_;
  QPointer<QWidget> layer_;
  QVariantAnimation animation_;
  QEasingCurve travel_, scaleCurve_, fade_;
  std::vector<QPointF> startPositions_, endPositions_;
  std::optional<QSizeF> viewSize_, targetSize_;
  Milliseconds startedAt_{0};
  Timer ticker_;
  Timer endTimer_;
  bool disposed_ = false;
  bool started_ = false;
};

}  // namespace zorva
