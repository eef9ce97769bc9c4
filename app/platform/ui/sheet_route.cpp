/*
 * Shows a sheet that slides up from the bottom edge of its route and can be dragged down to close.
 * The position comes from one place, place(), which combines the entrance progress shown_ with
 * dragOffset_; the animation and the drag methods change their own value and call it. SheetSurface
 * paints the sheet and turns mouse events into dragStart, dragMove and dragEnd. openSheetRoute
 * inserts the route into the overlay first, then builds the content and adds it to the surface's
 * layout.
 */
#include "platform/ui/sheet_route.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <stdexcept>

#include "foundation/theme/zorva_theme.h"
#include "platform/ui/overlay_host.h"

namespace zorva {
namespace {

constexpr int kEnterMs = 250;

// The sheet: rounded top corners, square bottom ones; drags that its content
// leaves alone move the sheet.
class SheetSurface : public QWidget {
 public:
  SheetSurface(SheetRoute* route, const SheetRouteOptions& o) : QWidget(route), route_(route), o_(o) {
    setObjectName("sheet_route.surface");
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Reserves the handle's strip: 8 above, 5 for the bar painted in paintEvent, 8 below.
    if (o.showDragHandle) layout->addSpacing(8 + 5 + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Capped at half the shorter side, so the two corner arcs cannot overlap on a small sheet.
    const double r = std::min<double>(o_.topRadius, std::min(width(), height()) / 2.0);
    QPainterPath path;
    path.moveTo(0, height());
    path.lineTo(0, r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    path.lineTo(width() - r, 0);
    path.arcTo(QRectF(width() - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(width(), height());
    path.closeSubpath();
    p.fillPath(path, o_.backgroundColor);
    if (o_.showDragHandle) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xE7, 0xE6, 0xEA));
      p.drawRoundedRect(QRectF(width() / 2.0 - 15, 8, 30, 5), 2.5, 2.5);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Accepted even with dragging off, so the press does not travel on to the parent route.
    e->accept();
    // Mapped to the route because the surface itself moves during a drag; its own coordinates
    // would shift under a still pointer.
    if (o_.enableDrag && e->button() == Qt::LeftButton) route_->dragStart(mapTo(route_, e->position().toPoint()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    e->accept();
    if (o_.enableDrag) route_->dragMove(mapTo(route_, e->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (o_.enableDrag) route_->dragEnd();
  }

 private:
  SheetRoute* route_;
  SheetRouteOptions o_;
};

}  // namespace

SheetRoute::SheetRoute(QWidget* navigator, SheetRouteOptions options)
    : ui::ZorvaDialogRoute(navigator, options.barrierColor, options.isDismissible),
      options_(std::move(options)),
      surface_(new SheetSurface(this, options_)) {
  setObjectName("sheet_route");
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    // No animation will raise the progress, so the sheet starts at rest.
    shown_ = 1;
  } else {
    entrance_ = new QVariantAnimation(this);
    entrance_->setStartValue(0.0);
    entrance_->setEndValue(1.0);
    entrance_->setDuration(kEnterMs);
    entrance_->setEasingCurve(QEasingCurve::OutCubic);
    connect(entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      shown_ = v.toDouble();
      place();
    });
    entrance_->start();
  }
  setContent(surface_);
}

SheetRoute::~SheetRoute() = default;

int SheetRoute::heightLimit() const {
  // A route 800 high allows a sheet of 450 unless it is scroll-controlled; maxHeight can lower
  // either limit, not raise it.
  int limit = options_.isScrollControlled ? height() : height() * 9 / 16;
  if (options_.maxHeight) limit = std::min(limit, *options_.maxHeight);
  return std::max(limit, 0);
}

void SheetRoute::place() {
  if (!surface_) return;
  const int w = width();
  QLayout* layout = surface_->layout();
  int wanted = layout->hasHeightForWidth() ? layout->heightForWidth(w) : layout->sizeHint().height();
  wanted = std::max(wanted, layout->minimumSize().height());
  const int h = std::min(wanted, heightLimit());
  // With a route 800 high and a sheet of 400, progress 0.5 puts the top at 600 and progress 1 at
  // 400; a drag adds to that.
  const int y = height() - static_cast<int>(h * shown_) + dragOffset_;
  surface_->setGeometry(0, y, w, h);
}

// Keeps the grab point less the offset already applied, so a new drag continues without a jump.
void SheetRoute::dragStart(QPoint at) { dragFrom_ = at.y() - dragOffset_; }

void SheetRoute::dragMove(QPoint at) {
  if (!dragFrom_) return;
  // Clamped at 0: pulling upwards leaves the sheet at its resting place.
  dragOffset_ = std::max(0, at.y() - *dragFrom_);
  place();
}

// A sheet 400 high settles back after a drag of 200 and closes after 201. Without a dragStart this
// does nothing.
void SheetRoute::dragEnd() {
  if (!dragFrom_) return;
  dragFrom_.reset();
  // Past half its height the sheet closes; short of it, it settles back.
  if (dragOffset_ > surface_->height() / 2) {
    pop();
    return;
  }
  dragOffset_ = 0;
  place();
}

SheetRoute* openSheetRoute(OverlayHost* host, const RouteContentBuilder& build, const SheetRouteOptions& options) {
  if (!host) throw std::invalid_argument("a route needs an overlay host");
  auto* route = new SheetRoute(host->navigator(), options);
  host->insert(route);
  if (build) {
    if (QWidget* content = build(route)) {
      static_cast<QVBoxLayout*>(route->surface()->layout())->addWidget(content);
      content->show();
    }
  }
  route->setContent(route->surface());
  return route;
}

}  // namespace zorva
