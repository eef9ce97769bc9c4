#pragma once
// The language screen's swipe back: a mouse drag that starts within 50 px of
// the window's left edge and fires once it has gone 60 px right, or, when
// released earlier, faster than 500 px/s to the right. It watches the drag
// without taking it, so the content under it still sees every event.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QEvent;
class QWidget;

namespace zorva {

class EdgeBackGesture {
 public:
  static constexpr double kEdge = 50;
  static constexpr double kDistance = 60;
  static constexpr double kVelocity = 500;

  explicit EdgeBackGesture(std::function<void()> onBack) : onBack_(std::move(onBack)) {}

  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  void start(double x);
  void update(double x);
  // velocity: px/s, rightwards positive; none when unknown.
  void end(std::optional<double> velocity);
  void cancel() { reset(); }
  bool tracking() const { return startX_.has_value(); }

 private:
  void reset() {
    startX_.reset();
    triggered_ = false;
  }
  std::function<void()> onBack_;
  bool enabled_ = false;
  std::optional<double> startX_;
  bool triggered_ = false;
};

// Feeds an EdgeBackGesture from the mouse events inside `area`, in window
// coordinates, without consuming them.
class EdgeBackGestureFilter : public QObject {
 public:
  EdgeBackGestureFilter(QWidget* area, EdgeBackGesture* gesture);
  ~EdgeBackGestureFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> area_;
  EdgeBackGesture* gesture_;
  double lastX_ = 0;
  qint64 lastTime_ = 0;
  std::optional<double> velocity_;
  const QEvent* seen_ = nullptr;
  int seenType_ = 0;
  quint64 seenTime_ = 0;
};

}  // namespace zorva
