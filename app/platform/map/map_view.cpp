/*
 * Draws a tiled map that wraps sideways and turns mouse, pinch, wheel and key input into camera
 * changes. The camera is a centre and a zoom; input reaches it through move, directly or by way of
 * zoomAround and animateTo, and constrain corrects or refuses each new camera. An accepted change
 * repaints, tells the listeners and restarts the settle timer, which paints once more when
 * movement stops. Painting asks the cache for tiles, and an arriving tile triggers the next paint.
 * A resize corrects the camera itself, because the limits depend on the widget's height.
 */
#include "platform/map/map_view.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "platform/map/map_tile_cache.h"
#include "platform/map/web_mercator.h"

namespace zorva {

namespace wm = web_mercator;

MapView::MapView(MapOptions options, MapTileCache& cache, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), cache_(&cache) {
  setObjectName(QStringLiteral("map"));
  setAccessibleName(QStringLiteral("map"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::OpenHandCursor);
  grabGesture(Qt::PinchGesture);
  center_ = options_.initialCenter;
  zoom_ = std::clamp(options_.initialZoom, options_.minZoom, options_.maxZoom);
  // The cache is shared and may outlive this view, so the callback holds a guarded pointer instead
  // of a bare this.
  QPointer<MapView> self(this);
  cache.setOnTileReady([self] {
    if (self) self->update();
  });
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    const double t = v.toDouble();
    const double z = animFromZoom_ + (animToZoom_ - animFromZoom_) * t;
    // Interpolate in projected space so the path is straight on screen.
    const QPointF a = wm::project(animFromCenter_, z), b = wm::project(animToCenter_, z);
    move(wm::unproject(a + (b - a) * t, z), z);
  });
  // The animated value is only the progress from 0 to 1; the cameras to blend are in the animFrom
  // and animTo fields.
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { update(); });
}

MapView::~MapView() { animation_.stop(); }

void MapView::setTileLayers(std::vector<MapTileLayer> layers) {
  if (layers == layers_) return;
  layers_ = std::move(layers);
  update();
}

// Zoom 4.4 uses tiles of level 4 enlarged about 1.32 times, and 4.5 uses level 5 shrunk to about
// 0.71, unless the layer limits clamp the level.
int MapView::tileZoomFor(double zoom) const {
  return std::clamp(static_cast<int>(std::round(zoom)), options_.minTileZoom, options_.maxTileZoom);
}

// Adjusts both arguments in place. On false the centre is untouched, but the zoom may already be
// clamped, so callers pass copies.
bool MapView::constrain(GeoPoint& center, double& zoom) const {
  if (!std::isfinite(zoom) || !std::isfinite(center.latitude) || !std::isfinite(center.longitude))
    return false;
  zoom = std::clamp(zoom, options_.minZoom, options_.maxZoom);
  const double world = wm::worldSize(zoom);
  const double h = height();
  // A view taller than the world would show empty bands. Refusing it here also keeps the lower
  // bound of the clamp below from passing the upper one.
  if (h > world) return false;
  QPointF c = wm::project(center, zoom);
  // With a world of 1024 px and a view 600 px high, the centre's y stays between 300 and 724.
  c.setY(std::clamp(c.y(), h / 2, world - h / 2));
  // fmod keeps the sign of its argument, hence the second round: in a world of 1024 px, -10
  // becomes 1014.
  c.setX(std::fmod(std::fmod(c.x(), world) + world, world));
  center = wm::unproject(c, zoom);
  return true;
}

bool MapView::move(const GeoPoint& center, double zoom) {
  GeoPoint c = center;
  double z = zoom;
  if (!constrain(c, z)) return false;
  // An unchanged camera counts as success but wakes no listener and does not restart the settle
  // timer.
  if (c == center_ && z == zoom_) return true;
  center_ = c;
  zoom_ = z;
  changed();
  return true;
}

void MapView::changed() {
  settle_.start();
  update();
  for (auto& l : listeners_) l();
}

void MapView::animateTo(const GeoPoint& center, double zoom, QEasingCurve curve, int durationMs) {
  animation_.stop();
  if (durationMs <= 0) {
    move(center, zoom);
    return;
  }
  animFromCenter_ = center_;
  animFromZoom_ = zoom_;
  animToCenter_ = center;
  // An unclamped target would reach the limit too early: from 17 towards 20 with a maximum of 18,
  // the zoom would stand still after a third of the way while the centre went on moving.
  animToZoom_ = std::clamp(zoom, options_.minZoom, options_.maxZoom);
  animation_.setDuration(durationMs);
  animation_.setEasingCurve(curve);
  animation_.start();
}

void MapView::stopAnimation() { animation_.stop(); }

// With a world of 1024 px, the centre at x 1000 and the point at 20, the difference of -980
// becomes 44, so the point shows just right of the centre and not a world away on the left.
QPointF MapView::screenPoint(const GeoPoint& point) const {
  const QPointF c = wm::project(center_, zoom_);
  QPointF d = wm::project(point, zoom_) - c;
  // The copy of the world nearest the centre.
  const double world = wm::worldSize(zoom_);
  if (d.x() > world / 2)
    d.rx() -= world;
  else if (d.x() < -world / 2)
    d.rx() += world;
  return d + QPointF(width() / 2.0, height() / 2.0);
}

GeoPoint MapView::pointAt(const QPointF& screen) const {
  const QPointF c = wm::project(center_, zoom_);
  return wm::unproject(c + screen - QPointF(width() / 2.0, height() / 2.0), zoom_);
}

void MapView::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), options_.background);
  if (layers_.empty()) return;
  const int tz = tileZoomFor(zoom_);
  const double scale = std::exp2(zoom_ - tz);
  const double tile = wm::kTileSize * scale;
  // The view's top left corner in world pixels at the current zoom; subtracting it turns world
  // pixels into widget pixels.
  const QPointF origin = wm::project(center_, zoom_) - QPointF(width() / 2.0, height() / 2.0);
  // Tiles along one side of the world, for example 8 at level 3.
  const int n = 1 << tz;
  const QRectF area = QRectF(e->rect()).translated(origin);
  // The world repeats sideways; it ends at the top and bottom.
  const int x0 = static_cast<int>(std::floor(area.left() / tile));
  const int x1 = static_cast<int>(std::floor(area.right() / tile));
  const int y0 = std::max(0, static_cast<int>(std::floor(area.top() / tile)));
  const int y1 = std::min(n - 1, static_cast<int>(std::floor(area.bottom() / tile)));
  // Smoothing is skipped while the map moves, to keep frames cheap; the settle timer's repaint
  // brings it back.
  p.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0 && !isMoving());
  for (const MapTileLayer& layer : layers_) {
    p.setOpacity(layer.opacity);
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        // Column numbers run past the world's edges and wrap: with 8 tiles, -1 becomes 7 and 9
        // becomes 1. The unwrapped x still places the tile on screen.
        const int tx = ((x % n) + n) % n;
        // Snap edges to whole pixels so neighbouring tiles leave no seams.
        const QRect target(QPoint(static_cast<int>(std::floor(x * tile - origin.x())),
                                  static_cast<int>(std::floor(y * tile - origin.y()))),
                           QPoint(static_cast<int>(std::floor((x + 1) * tile - origin.x())) - 1,
                                  static_cast<int>(std::floor((y + 1) * tile - origin.y())) - 1));
        const QString path = mapTilePath(layer, tz, tx, y);
        if (const QImage* img = cache_->find(path)) {
          if (target.size() == img->size())
            p.drawImage(target.topLeft(), *img);
          else
            p.drawImage(target, *img);
          continue;
        }
        // Until it arrives, the enclosing tile of a lower zoom stands in; a
        // tile that does not exist (a label layer has few) leaves a gap.
        if (!cache_->isPending(path)) continue;
        // The nearest decoded ancestor wins. Asking for one that is missing also starts its load,
        // so a coarse picture may arrive before the exact tile.
        for (int up = 1; up <= tz - options_.minTileZoom; ++up) {
          // For tile 13, 6 two levels up, part is 4 and the ancestor is 3, 1. The piece wanted is
          // its column 1 (13 - 12) and row 2 (6 - 4), each a quarter of the tile's side.
          const int px = tx >> up, py = y >> up, part = 1 << up;
          if (const QImage* parentImg = cache_->find(mapTilePath(layer, tz - up, px, py))) {
            const double side = double(wm::kTileSize) / part;
            p.drawImage(target, *parentImg,
                        QRectF((tx - px * part) * side, (y - py * part) * side, side, side));
            break;
          }
        }
      }
  }
}

void MapView::resizeEvent(QResizeEvent*) {
  if (width() <= 0 || height() <= 0) return;
  // Keep the camera valid for the new height.
  GeoPoint c = center_;
  double z = zoom_;
  if (!constrain(c, z)) {
    // The zoom at which the world is exactly as tall as the view; a view three tiles high gives
    // about 1.585. The small addition keeps rounding from leaving the world a shade too short,
    // which constrain would refuse again.
    z = std::log2(height() / double(wm::kTileSize)) + 1e-9;
    constrain(c, z);
  }
  if (c != center_ || z != zoom_) {
    center_ = c;
    zoom_ = z;
  }
  // Listeners run even if the camera stayed the same, because screenPoint depends on the widget's
  // size.
  for (auto& l : listeners_) l();
  if (!ready_) {
    ready_ = true;
    QPointer<MapView> self(this);
    // Reported once, from the event loop, so the receiver runs after this resize has been handled.
    QTimer::singleShot(0, this, [self] {
      if (self && self->onReady_) self->onReady_();
    });
  }
}

void MapView::setGrabbing(bool grabbing) { setCursor(grabbing ? Qt::ClosedHandCursor : Qt::OpenHandCursor); }

void MapView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  animation_.stop();
  // A real mouse press ends a pinch whose end never came.
  if (e->source() == Qt::MouseEventNotSynthesized) pinching_ = false;
  dragging_ = true;
  lastDrag_ = e->position();
  setGrabbing(true);
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
  if (doubleTapHeld_) {
    const double dy = e->position().y() - doubleTapAt_.y();
    if (!doubleTapDragged_ && std::abs(dy) < 4) return;
    doubleTapDragged_ = true;
    // Dragging down zooms in. The zoom is computed from the one at the double click and not added
    // up step by step, so returning to the start restores it.
    zoomAround(doubleTapAt_, doubleTapZoom_ + dy / kDoubleTapDragPxPerLevel, 0);
    return;
  }
  if (!dragging_ || pinching_) return;
  const QPointF delta = e->position() - lastDrag_;
  lastDrag_ = e->position();
  // The content follows the pointer, so the centre moves the opposite way.
  const QPointF c = wm::project(center_, zoom_) - delta;
  move(wm::unproject(c, zoom_), zoom_);
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
  // The plain double tap goes to the next whole level: 3.4 goes to 4. The 1e-9 makes a zoom that
  // rounding left just under 4 count as 4 and go to 5.
  if (e->button() == Qt::LeftButton && doubleTapHeld_) {
    doubleTapHeld_ = false;
    // Held without a drag: the plain double tap, one level in.
    if (!doubleTapDragged_) zoomAround(doubleTapAt_, std::floor(zoom_ + 1e-9) + 1, options_.doubleTapZoomMs);
  }
  dragging_ = false;
  setGrabbing(false);
}

void MapView::zoomAround(const QPointF& screen, double zoom, int durationMs) {
  // Clamping comes before the centre is computed, so a wheel turn at the zoom limit does not shift
  // the map.
  zoom = std::clamp(zoom, options_.minZoom, options_.maxZoom);
  // The point under the cursor stays put.
  const QPointF offset = screen - QPointF(width() / 2.0, height() / 2.0);
  // With the centre at pixel 500 and the cursor 100 px to its right, the point is at 600. One
  // level in it lies at 1200, so the new centre is 1100 and the point is still 100 px to the
  // right.
  const QPointF anchor = wm::project(pointAt(screen), zoom);
  const GeoPoint center = wm::unproject(anchor - offset, zoom);
  if (durationMs > 0)
    animateTo(center, zoom, QEasingCurve::OutCubic, durationMs);
  else
    move(center, zoom);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // The zoom waits for the release: a drag first zooms with the finger.
  animation_.stop();
  // Ends the pan that the first press may have begun; until the release, mouse moves zoom instead.
  dragging_ = false;
  doubleTapHeld_ = true;
  doubleTapDragged_ = false;
  doubleTapAt_ = e->position();
  doubleTapZoom_ = zoom_;
  setGrabbing(true);
}

bool MapView::event(QEvent* e) {
  if (e->type() != QEvent::Gesture) return QWidget::event(e);
  auto* ge = static_cast<QGestureEvent*>(e);
  auto* pinch = static_cast<QPinchGesture*>(ge->gesture(Qt::PinchGesture));
  if (!pinch) return QWidget::event(e);
  ge->accept(pinch);
  if (!pinching_ || pinch->state() == Qt::GestureStarted) {
    // Fingers that move together do not pan: the zoom stays about the start.
    animation_.stop();
    pinching_ = true;
    pinchAnchor_ = mapFromGlobal(pinch->startCenterPoint());
    pinchZoom_ = zoom_;
  }
  // The factor is measured from the start of the pinch, so it applies to the zoom saved there: 2
  // adds one level and 0.5 takes one away. The check keeps log2 from a zero factor.
  if (pinch->totalScaleFactor() > 0)
    zoomAround(pinchAnchor_, pinchZoom_ + std::log2(pinch->totalScaleFactor()), 0);
  if (pinch->state() == Qt::GestureFinished || pinch->state() == Qt::GestureCanceled) pinching_ = false;
  return true;
}

void MapView::wheelEvent(QWheelEvent* e) {
  animation_.stop();
  // A wheel turn while pressed gives back the open hand.
  if (dragging_) setGrabbing(false);
  // A usual wheel notch reports 120, so a velocity of 0.01 gives 0.6 of a level.
  const double delta = e->angleDelta().y() * options_.scrollWheelVelocity * 0.5;
  if (delta != 0) zoomAround(e->position(), zoom_ + delta, 0);
  e->accept();
}

void MapView::keyPressEvent(QKeyEvent* e) {
  // The arrow keys shift this by 64 screen pixels at any zoom; move then wraps it sideways and
  // stops it at the top and bottom.
  const QPointF c = wm::project(center_, zoom_);
  switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      zoomAround(rect().center(), zoom_ + 1, options_.doubleTapZoomMs);
      break;
    case Qt::Key_Minus:
      zoomAround(rect().center(), zoom_ - 1, options_.doubleTapZoomMs);
      break;
    case Qt::Key_Left:
      move(wm::unproject(c - QPointF(64, 0), zoom_), zoom_);
      break;
    case Qt::Key_Right:
      move(wm::unproject(c + QPointF(64, 0), zoom_), zoom_);
      break;
    case Qt::Key_Up:
      move(wm::unproject(c - QPointF(0, 64), zoom_), zoom_);
      break;
    case Qt::Key_Down:
      move(wm::unproject(c + QPointF(0, 64), zoom_), zoom_);
      break;
    default:
      QWidget::keyPressEvent(e);
  }
}

}  // namespace zorva
