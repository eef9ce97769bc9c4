/*
 * Forwards zoom reads and camera moves to the attached map camera, and treats a missing one as a
 * normal case.
 */
#include "feature/tunnel/presentation/map_controller.h"

namespace zorva {

std::shared_ptr<MapCamera> MapController::camera() const {
  if (!mounted()) return nullptr;
  try {
    // With nothing attached, this read runs into the exception from build, which is how a missing
    // camera is recognised.
    return ref().container().read(mapControllerProvider);
  } catch (const MapControllerUnimplemented&) {
    return nullptr;
  }
}

std::optional<double> MapController::zoom() const {
  if (auto c = camera()) return c->zoom();
  return std::nullopt;
}

void MapController::move(const LatLng& point, double zoom, QEasingCurve::Type curve) {
  if (auto c = camera()) c->animateCamera(point, zoom, curve, kMoveMs);
}

const NotifierProvider<MapController> mapControllerProvider("mapControllerProvider");

}  // namespace zorva
