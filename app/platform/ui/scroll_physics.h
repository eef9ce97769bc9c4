#pragma once
// The application's scroll feel as pure functions of a scroll position: how
// a drag moves the content, how far past an end it may go, and what motion
// follows a release. No widget state: the scroll engine asks, these answer.
#include <memory>
#include <optional>

#include "platform/ui/scroll_simulation.h"

namespace zorva {

struct ScrollMetrics {
  double pixels = 0;
  double minScrollExtent = 0;
  double maxScrollExtent = 0;
  double viewportDimension = 0;

  bool outOfRange() const { return pixels < minScrollExtent || pixels > maxScrollExtent; }
  double extentBefore() const { return std::max(pixels - minScrollExtent, 0.0); }
  double extentAfter() const { return std::max(maxScrollExtent - pixels, 0.0); }
};

enum class ScrollDecelerationRate { normal, fast };

class QeltBouncingScrollPhysics {
 public:
  // The content may go at most this far past either end.
  static constexpr double kMaxOverscroll = 150.0;

  explicit QeltBouncingScrollPhysics(ScrollDecelerationRate rate = ScrollDecelerationRate::normal,
                                     bool alwaysScrollable = false)
      : rate_(rate), alwaysScrollable_(alwaysScrollable) {}
  // Over an always-scrollable parent: content that fits can still be dragged.
  static QeltBouncingScrollPhysics overAlwaysScrollable() {
    return QeltBouncingScrollPhysics(ScrollDecelerationRate::normal, true);
  }

  ScrollDecelerationRate rate() const { return rate_; }
  bool alwaysScrollable() const { return alwaysScrollable_; }
  bool shouldAcceptUserOffset(const ScrollMetrics& m) const {
    return alwaysScrollable_ || m.minScrollExtent != m.maxScrollExtent;
  }

  // Resistance past an end: k (1 − fraction)², k 0.52 (0.26 when fast).
  double frictionFactor(double overscrollFraction) const;
  // How far one pointer move of `offset` moves the content; both in pointer
  // direction (positive: the pointer moves down and the content follows, so
  // the scroll offset falls).
  double applyPhysicsToUserOffset(const ScrollMetrics& m, double offset) const;
  // The part of a proposed position to refuse.
  double applyBoundaryConditions(const ScrollMetrics& m, double value) const;
  // The motion after release with a velocity in logical pixels per second
  // (scroll-offset direction); none when the content should stay put.
  std::unique_ptr<BouncingScrollSimulation> createBallisticSimulation(const ScrollMetrics& m,
                                                                      double velocity) const;

  SpringDescription spring() const;
  ScrollTolerance tolerance() const { return tolerance_; }
  void setTolerance(ScrollTolerance t) { tolerance_ = t; }

 private:
  ScrollDecelerationRate rate_;
  bool alwaysScrollable_;
  ScrollTolerance tolerance_;
};

}  // namespace zorva
