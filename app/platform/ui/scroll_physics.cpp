/*
 * Gives a scroll position its resistance past the edges, its overscroll limit and its motion after
 * a release. The engine passes drag moves through the friction, then each new position through the
 * boundary check, and asks for a simulation when a drag ends. Nothing is stored between calls;
 * each works from the metrics it is given.
 */
#include "platform/ui/scroll_physics.h"

#include <cmath>

namespace zorva {

double QeltBouncingScrollPhysics::frictionFactor(double fraction) const {
  const double k = rate_ == ScrollDecelerationRate::fast ? 0.26 : 0.52;
  return k * std::pow(1.0 - fraction, 2);
}

double QeltBouncingScrollPhysics::applyPhysicsToUserOffset(const ScrollMetrics& m, double offset) const {
  if (!m.outOfRange()) return offset;
  const double pastStart = std::max(m.minScrollExtent - m.pixels, 0.0);
  const double pastEnd = std::max(m.pixels - m.maxScrollExtent, 0.0);
  const double past = std::max(pastStart, pastEnd);
  const bool easing = (pastStart > 0 && offset < 0) || (pastEnd > 0 && offset > 0);
  const double magnitude = std::abs(offset);
  // At the 0.52 rate, with the start at 0, pixels at -100 and a viewport of 400, pulling 50
  // further gives 0.52 * 0.75 * 0.75 = 0.2925, so 14.625 is applied. Easing back by 50 uses (100 -
  // 50) / 400 and meets less resistance, about 19.9.
  const double friction = easing ? frictionFactor((past - magnitude) / m.viewportDimension)
                                 : frictionFactor(past / m.viewportDimension);
  double applied = magnitude;
  if (past > 0) {
    const double limit = past / friction;
    applied = magnitude < limit ? magnitude * friction : past + (magnitude - limit);
  }
  return offset < 0 ? -applied : applied;
}

// Returns the signed excess for the caller to subtract: 30 beyond the limit at the start gives
// -30, and the position lands on the limit.
double QeltBouncingScrollPhysics::applyBoundaryConditions(const ScrollMetrics& m, double value) const {
  const double overscroll =
      std::max(std::max(m.minScrollExtent - value, 0.0), std::max(value - m.maxScrollExtent, 0.0));
  if (overscroll <= kMaxOverscroll) return 0;
  if (value < m.minScrollExtent) return value - (m.minScrollExtent - kMaxOverscroll);
  if (value > m.maxScrollExtent) return value - (m.maxScrollExtent + kMaxOverscroll);
  return 0;
}

SpringDescription QeltBouncingScrollPhysics::spring() const {
  return rate_ == ScrollDecelerationRate::fast ? SpringDescription::withDampingRatio(0.3, 75.0, 1.3)
                                               : SpringDescription::withDampingRatio(0.5, 100.0, 1.1);
}

std::unique_ptr<BouncingScrollSimulation> QeltBouncingScrollPhysics::createBallisticSimulation(
    const ScrollMetrics& m, double velocity) const {
  const double decel = rate_ == ScrollDecelerationRate::fast ? 1400.0 : 0.0;
  if (m.outOfRange()) {
    // Back to the edge slowly, whatever the release speed.
    const double v = m.pixels >= m.minScrollExtent ? -10.0 : 10.0;
    return std::make_unique<BouncingScrollSimulation>(spring(), m.pixels, v, m.minScrollExtent,
                                                      m.maxScrollExtent, tolerance_, decel);
  }
  // Within the extents a slow release gets no simulation, which the engine takes as the end of the
  // scroll.
  if (std::abs(velocity) < tolerance_.velocity) return nullptr;
  return std::make_unique<BouncingScrollSimulation>(spring(), m.pixels, velocity, m.minScrollExtent,
                                                    m.maxScrollExtent, tolerance_, decel);
}

}  // namespace zorva
