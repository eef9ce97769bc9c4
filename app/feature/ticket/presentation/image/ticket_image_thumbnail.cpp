/*
 * Shows one ticket picture in a fixed-size rounded box and moves it between spinner, network,
 * fallback, local and failed states. start() picks the state from the kind of source and launches
 * a load where one is needed. The loads are coroutines that come back to the widget, update its
 * picture or state and ask for a repaint, and paintEvent draws from that state. Each start()
 * raises generation_, and a load that returns with an older number is dropped, so a slow earlier
 * source cannot overwrite a newer one.
 */
#include "feature/ticket/presentation/image/ticket_image_thumbnail.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

#include "component/spinner/rotating_spinner.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr double kThumbRadius = 8;
const QColor kThumbBorder(0xE7, 0xE6, 0xEA);
const QColor kThumbGrey(0xA8, 0xA7, 0xB0);

// Fills the box and centres the overflow: a 400x200 image in a 199x199 box is drawn at 398x199,
// and the caller's clip cuts 99.5 off each side.
void drawCover(QPainter& p, const QRectF& box, const QImage& image) {
  if (image.isNull()) return;
  const QSizeF s = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
  const QRectF target(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
  p.drawImage(target, image);
}

}  // namespace

// fallbackPath_ is read from params_, not from the parameter, which has been moved from by then;
// this needs params_ to be declared first.
TicketImageThumbnail::TicketImageThumbnail(TicketImageThumbnailParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), fallbackPath_(params_.fallbackPath) {
  setObjectName(QStringLiteral("ticket_image_thumbnail"));
  setFixedSize(params_.size);
  spinner_ = new RotatingSpinner(24, 24, kThumbGrey, 2, true, this);
  spinner_->hide();
  start();
}

// 200 logical pixels at a device pixel ratio of 1.5 give 300.
int TicketImageThumbnail::cacheWidth() const {
  return int(std::lround(params_.size.width() * devicePixelRatioF()));
}

void TicketImageThumbnail::setParams(TicketImageThumbnailParams next) {
  const TicketImageThumbnailParams old = params_;
  if (next.fallbackPath && next.fallbackPath != old.fallbackPath) fallbackPath_ = next.fallbackPath;
  if (!TicketImageCache::isNetworkImage(old.source) && TicketImageCache::isNetworkImage(next.source) &&
      old.allowLocalSource) {
    fallbackPath_ = old.source;
    // A picture that is already decoded is carried over, so showFallbackOr need not read the file
    // again.
    fallback_ = image_;
  }
  params_ = std::move(next);
  setFixedSize(params_.size);
  if (params_.source != old.source) start();
}

void TicketImageThumbnail::start() {
  const int generation = ++generation_;
  const int width = cacheWidth();
  if (TicketImageCache::isNetworkImage(params_.source)) {
    const QImage hit = TicketImageCache::cached(params_.source, width);
    if (!hit.isNull()) {
      image_ = hit;
      shows_ = Shows::network;
      fallbackPath_.reset();
      spinner_->hide();
      update();
      return;
    }
    // generation_ is already raised, so a fallback load started in here carries the new number.
    showFallbackOr(Shows::spinner);
    startTask("ticket_image_thumbnail: loadNetwork",
              loadNetwork(QPointer(this), params_.source, width, generation));
  } else if (params_.source.startsWith(QLatin1String("assets/"))) {
    // Bundled with the application: read from the resources in memory.
    image_ = QImage(QStringLiteral(":/") + params_.source);
    shows_ = image_.isNull() ? Shows::failed : Shows::local;
    spinner_->hide();
  } else if (params_.allowLocalSource && !params_.source.isEmpty()) {
    shows_ = Shows::local;
    spinner_->hide();
    // The state is local before the file has been read; loadLocal turns it to failed if no image
    // comes out.
    startTask("ticket_image_thumbnail: loadLocal",
              loadLocal(QPointer(this), params_.source, width, generation, false));
  } else {
    shows_ = Shows::failed;
    spinner_->hide();
  }
  update();
}

void TicketImageThumbnail::showFallbackOr(Shows otherwise) {
  if (fallbackPath_) {
    shows_ = Shows::fallback;
    spinner_->hide();
    if (fallback_.isNull())
      startTask("ticket_image_thumbnail: loadLocal",
                loadLocal(QPointer(this), *fallbackPath_, cacheWidth(), generation_, true));
  } else {
    shows_ = otherwise;
    spinner_->setVisible(otherwise == Shows::spinner);
  }
  update();
}

// Static with a QPointer because the widget can be destroyed while the load is suspended; self is
// checked after the await, before it is used.
QCoro::Task<> TicketImageThumbnail::loadNetwork(QPointer<TicketImageThumbnail> self, QString url, int width,
                                                int generation) {
  QImage image;
  bool failed = false;
  try {
    image = co_await TicketImageCache::network(url, width);
  } catch (...) {
    failed = true;
  }
  if (!self || self->generation_ != generation) co_return;
  if (failed) {
    // A fallback, if there is one, goes on standing in; the failure mark is for when there is
    // none.
    self->showFallbackOr(Shows::failed);
    co_return;
  }
  self->image_ = image;
  self->shows_ = Shows::network;
  self->spinner_->hide();
  self->update();
  // The fallback has done its part once the network picture is on screen.
  QTimer::singleShot(0, self, [self] {
    if (self) self->fallbackPath_.reset();
  });
}

QCoro::Task<> TicketImageThumbnail::loadLocal(QPointer<TicketImageThumbnail> self, QString path, int width,
                                              int generation, bool asFallback) {
  const QImage image = co_await TicketImageCache::local(path, width);
  if (!self || self->generation_ != generation) co_return;
  if (asFallback) {
    self->fallback_ = image;
  } else {
    self->image_ = image;
    if (image.isNull()) self->shows_ = Shows::failed;
  }
  self->update();
}

void TicketImageThumbnail::resizeEvent(QResizeEvent*) {
  spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void TicketImageThumbnail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Half a pixel in, so the border, 1 wide, lies within the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath clip;
  clip.addRoundedRect(box, kThumbRadius, kThumbRadius);
  p.save();
  p.setClipPath(clip);
  p.fillRect(box, QColor(0xF4, 0xF3, 0xF6));
  switch (shows_) {
    case Shows::network:
    case Shows::local:
      drawCover(p, box, image_);
      break;
    case Shows::fallback:
      drawCover(p, box, fallback_);
      break;
    case Shows::failed: {
      // A broken-picture mark.
      p.setPen(QPen(kThumbGrey, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPointF c = box.center();
      const QRectF r(c.x() - 10, c.y() - 8, 20, 16);
      p.drawRoundedRect(r, 2, 2);
      p.drawPolyline(QPolygonF({r.bottomLeft() + QPointF(3, -3), QPointF(c.x() - 2, c.y()),
                                QPointF(c.x() + 2, c.y() + 3), r.bottomRight() + QPointF(-3, -5)}));
      break;
    }
    case Shows::spinner:
      break;
  }
  // The clip would cut off the outer half of the border, so it is lifted before the border is
  // drawn.
  p.restore();
  p.setPen(QPen(kThumbBorder, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, kThumbRadius, kThumbRadius);
}

}  // namespace zorva
