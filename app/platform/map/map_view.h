#pragma once
// The map: spherical Web Mercator raster tiles painted with QPainter under a
// camera (centre and fractional zoom). Drag pans, the wheel and a double
// click zoom; rotation, fling and two-finger pan do not exist. The camera
// keeps its zoom in the option's range and the view inside the world's top
// and bottom edges; a camera whose view would be taller than the world is
// refused. Child widgets (markers) are moved by their layer on camera
// changes, so they never make the tiles repaint.
#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/map/geo_point.h"
#include "platform/map/map_tile_layer.h"

namespace zorva {

class MapTileCache;

struct MapOptions {
  GeoPoint initialCenter{-5.0, -80.0};
  double initialZoom = 2.43;
  double minZoom = 1.51;
  double maxZoom = 5.0;
  int minTileZoom = 1;
  int maxTileZoom = 5;
  QColor background = QColor::fromRgba(0xFFE0E0E0);
  double scrollWheelVelocity = 0.005;
  int doubleTapZoomMs = 200;
};

class MapView : public QWidget {
 public:
  explicit MapView(MapOptions options, MapTileCache& cache, QWidget* parent = nullptr);
  ~MapView() override;

  const MapOptions& options() const { return options_; }
  void setTileLayers(std::vector<MapTileLayer> layers);
  const std::vector<MapTileLayer>& tileLayers() const { return layers_; }

  GeoPoint center() const { return center_; }
  double zoom() const { return zoom_; }
  // Applies a camera at once; false when it was refused.
  bool move(const GeoPoint& center, double zoom);
  void animateTo(const GeoPoint& center, double zoom, QEasingCurve curve, int durationMs);
  void stopAnimation();

  QPointF screenPoint(const GeoPoint& point) const;
  GeoPoint pointAt(const QPointF& screen) const;

  // Every camera change, from gestures, animations and moves.
  void addCameraListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // Once, after the first layout with a size.
  void setOnReady(std::function<void()> f) { onReady_ = std::move(f); }
  bool isReady() const { return ready_; }

  // The tile zoom drawn for a camera zoom.
  int tileZoomFor(double zoom) const;
  // While the camera moves, scaled tiles are drawn without smoothing (a
  // fraction of the cost); the frame after it settles is smooth again.
  static constexpr int kSettleMs = 120;
  // Pixels of vertical drag after a double tap for one zoom level.
  static constexpr double kDoubleTapDragPxPerLevel = 150;
  bool isMoving() const { return settle_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool event(QEvent*) override;

 private:
  // The camera after the zoom range and the vertical bounds; none when refused.
  bool constrain(GeoPoint& center, double& zoom) const;
  void zoomAround(const QPointF& screen, double zoom, int durationMs);
  void setGrabbing(bool grabbing);
  void changed();

  MapOptions options_;
  MapTileCache* cache_;
  std::vector<MapTileLayer> layers_;
  GeoPoint center_;
  double zoom_;
  std::vector<std::function<void()>> listeners_;
  std::function<void()> onReady_;
  bool ready_ = false;
  bool dragging_ = false;
  QPointF lastDrag_;
  // The second press of a double tap, until its release.
  bool doubleTapHeld_ = false;
  bool doubleTapDragged_ = false;
  QPointF doubleTapAt_;
  double doubleTapZoom_ = 0;
  // A pinch: where it started and the zoom then.
  QPointF pinchAnchor_;
  double pinchZoom_ = 0;
  bool pinching_ = false;
  QVariantAnimation animation_;
  QTimer settle_;
  GeoPoint animFromCenter_, animToCenter_;
  double animFromZoom_ = 0, animToZoom_ = 0;
};

}  // namespace zorva
