#pragma once

#include <QEasingCurve>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/util/lat_lng_utils.h"
#include "platform/state/notifier.h"

namespace zorva {

// The map view's animated camera, as the home screen's map hands it over.
class MapCamera {
 public:
  virtual ~MapCamera() = default;
  // Starts a camera move and returns at once.
  virtual void animateCamera(const LatLng& center, double zoom, QEasingCurve::Type curve, int durationMs) = 0;
  virtual double zoom() const = 0;
};

class MapControllerUnimplemented : public std::logic_error {
 public:
  MapControllerUnimplemented() : std::logic_error("mapControllerUnimplemented") {}
};

// Through this the connection controller moves the map. Until the home
// screen's map has been shown there is no camera: the moves then do nothing
// and the zoom is unknown, so a connect never fails or waits for a map.
class MapController : public Notifier<std::shared_ptr<MapCamera>> {
 public:
  static constexpr int kMoveMs = 500;

  // Fails with "mapControllerUnimplemented" until a camera is attached.
  std::shared_ptr<MapCamera> build() override { throw MapControllerUnimplemented(); }

  void attach(std::shared_ptr<MapCamera> camera) { setState(std::move(camera)); }
  bool hasMap() const { return static_cast<bool>(camera()); }

  // Zoom 4, ease-in.
  void animateIn(const LatLng& point) { move(point, 4, QEasingCurve::InCubic); }
  // Zoom 5, ease-out.
  void animateOut(const LatLng& point) { move(point, 5, QEasingCurve::OutCubic); }
  void animateTo(const LatLng& point, double zoom) { move(point, zoom, QEasingCurve::InOutCubic); }
  // Absent while no map was ever shown.
  std::optional<double> zoom() const;

 private:
  std::shared_ptr<MapCamera> camera() const;
  void move(const LatLng& point, double zoom, QEasingCurve::Type curve);
};

extern const NotifierProvider<MapController> mapControllerProvider;

}  // namespace zorva
