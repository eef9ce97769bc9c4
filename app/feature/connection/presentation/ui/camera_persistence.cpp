/*
 * Holds the latest camera and delays its write with restartable timers.
 */
#include "feature/connection/presentation/ui/camera_persistence.h"

namespace zorva {

CameraPersistence::CameraPersistence(Clock& clock, Write write, ZoomUpdate updateZoom)
    : clock_(&clock), write_(std::move(write)), updateZoom_(std::move(updateZoom)) {}

CameraPersistence::~CameraPersistence() {
  zoomTimer_.cancel();
  flush();
}

void CameraPersistence::cameraChanged(const LatLng& center, double zoom) {
  pending_ = Camera{center, zoom};
  const Milliseconds now = clock_->elapsed();
  if (!firstPendingAt_) firstPendingAt_ = now;
  // Measured from the first unsaved change: with changes every 100 ms, each restarts the settle
  // timer, and the one at 500 ms writes directly.
  if (now - *firstPendingAt_ >= kMaxInterval) {
    flush();
  } else {
    settle_ = clock_->startTimer(kSettle, [this] { flush(); });
  }
  zoomTimer_ = clock_->startTimer(kZoomDebounce, [this, zoom] { updateZoom_(zoom); });
}

void CameraPersistence::flush() {
  settle_.cancel();
  firstPendingAt_.reset();
  if (!pending_) return;
  const Camera c = *pending_;
  // Cleared before writing, so a repeated flush writes nothing.
  pending_.reset();
  write_(c.center, c.zoom);
}

}  // namespace zorva
