#pragma once
// Keeps the home map's camera in memory and stores it in "map_center" and
// "map_zoom" only when it settles: after 200 ms without a change, at most
// every 500 ms during a long move, and once more when the page goes. The
// store rewrites its file synchronously, so writing per frame would stall
// the UI thread. The marker level follows the zoom 50 ms after a burst.
#include <functional>
#include <optional>

#include "core/util/lat_lng_utils.h"
#include "platform/time/clock.h"

namespace zorva {

class CameraPersistence {
 public:
  static constexpr Milliseconds kSettle{200};
  static constexpr Milliseconds kMaxInterval{500};
  static constexpr Milliseconds kZoomDebounce{50};

  using Write = std::function<void(const LatLng& center, double zoom)>;
  using ZoomUpdate = std::function<void(double zoom)>;

  CameraPersistence(Clock& clock, Write write, ZoomUpdate updateZoom);
  // Writes a camera not yet stored; a pending zoom update is dropped.
  ~CameraPersistence();

  void cameraChanged(const LatLng& center, double zoom);
  void flush();
  bool hasPending() const { return pending_.has_value(); }

 private:
  struct Camera {
    LatLng center;
    double zoom;
  };
  Clock* clock_;
  Write write_;
  ZoomUpdate updateZoom_;
  std::optional<Camera> pending_;
  std::optional<Milliseconds> firstPendingAt_;
  Timer settle_;
  Timer zoomTimer_;
};

}  // namespace zorva
