/*
 * Shows a list of pictures one at a time on black, with swiping, arrow keys, zoom and optional
 * deletion. A page loads its picture and handles zoom and pan; at scale 1 or below it passes
 * horizontal drags to the view. The view holds the current page and at most one neighbour, both
 * placed by offset_, the shift in pixels. Drags and slides change offset_, followOffset derives
 * currentIndex_ from it, and settleOnNeighbour makes the neighbour the page. pageIndex_ stays with
 * the page that was at rest, so the two indexes differ once a swipe is past the middle.
 */
#include "component/image/image_gallery_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "component/button/qelt_icon_button.h"
#include "component/image/gallery_image_source.h"
#include "component/scaffold/route_pop.h"
#include "component/spinner/rotating_spinner.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {
namespace {

constexpr int kGalleryBar = 56;
constexpr int kNavInset = 16;
constexpr auto kSpringDelay = std::chrono::milliseconds(150);
constexpr int kSpringBackMs = 200;
constexpr int kSlideMs = 300;

// The outlined error mark, white.
class GalleryErrorIcon : public QWidget {
 public:
  explicit GalleryErrorIcon(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    // Half of the 4 px pen falls outside the 36 px ring, so the ring covers 4 to 44 of the 48 px.
    p.drawEllipse(QRectF(6, 6, 36, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(22, 14, 4, 13));
    p.drawRect(QRectF(22, 30, 4, 4));
  }
};

QColor withAlpha(QColor c, double a) {
  c.setAlphaF(static_cast<float>(a));
  return c;
}

// The page may be destroyed while its picture loads, so it is held by QPointer and done is skipped
// once it is gone. The path comes by value because the coroutine outlives the call. A network
// failure arrives as an exception and a local one as a null image; both turn into failed.
QCoro::Task<> loadInto(QPointer<GalleryImagePage> page, QString path,
                       std::function<void(GalleryImagePage*, QImage, bool failed)> done) {
  QImage image;
  bool failed = false;
  if (GalleryImageSource::isNetworkPath(path)) {
    try {
      image = co_await GalleryImageSource::shared().loadNetwork(QUrl(path));
    } catch (const std::exception&) {
      failed = true;
    }
  } else {
    image = co_await GalleryImageSource::loadLocal(path);
    failed = image.isNull();
  }
  if (page) done(page, image, failed);
}

}  // namespace

GalleryImagePage::GalleryImagePage(ProviderContainer& container, QString path, QWidget* parent)
    : QWidget(parent), container_(&container), path_(std::move(path)) {
  setObjectName("image_gallery.page");
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  // zoomBy restarts this timer on each step outside the bounds, so the spring waits until 150 ms
  // after the last such step.
  spring_.setSingleShot(true);
  spring_.setInterval(kSpringDelay);
  QObject::connect(&spring_, &QTimer::timeout, this, [this] { springBack(); });
  springAnimation_.setDuration(kSpringBackMs);
  springAnimation_.setEasingCurve(QEasingCurve::OutCubic);
  QObject::connect(&springAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    scale_ = v.toDouble();
    clampPan();
    update();
  });
  auto* l = new QVBoxLayout(this);
  if (GalleryImageSource::isNetworkPath(path_)) {
    overlay_ = new RotatingSpinner(24, 24, std::nullopt, 2, true, this);
    overlay_->setObjectName("image_gallery.loading");
    l->addWidget(overlay_, 0, Qt::AlignCenter);
  }
  // Comes last: a QCoro task starts running at once, so a cached picture can reach the callback
  // within this call, which needs the layout and the spinner in place.
  start();
}

// The callback captures nothing and uses the page that loadInto hands it. Success and failure both
// remove the spinner; then a failed network picture shows a message, while a failed local one
// leaves the page empty.
void GalleryImagePage::start() {
  startTask("image_gallery_view: loadInto",
            loadInto(this, path_, [](GalleryImagePage* self, QImage image, bool failed) {
              if (self->overlay_) {
                self->overlay_->deleteLater();
                self->overlay_->hide();
                self->overlay_ = nullptr;
              }
              if (failed) {
                self->state_ =
                    GalleryImageSource::isNetworkPath(self->path_) ? State::failed : State::localFailed;
                if (self->state_ == State::failed) self->showFailure();
              } else {
                self->image_ = std::move(image);
                self->state_ = State::loaded;
              }
              self->update();
            }));
}

void GalleryImagePage::showFailure() {
  // The text of the locale at this moment.
  const QString text = container_->read(translationsProvider)->pages().common().imageLoadFailed();
  auto* box = new QWidget(this);
  box->setObjectName("image_gallery.error");
  auto* l = new QVBoxLayout(box);
  l->addWidget(new GalleryErrorIcon(box), 0, Qt::AlignHCenter);
  l->addSpacing(16);
  auto* label = new AppText(text, textOf(this).body.withColor(Qt::white), box);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setObjectName("image_gallery.error.text");
  l->addWidget(label);
  overlay_ = box;
  layout()->addWidget(box);
  layout()->setAlignment(box, Qt::AlignCenter);
  box->show();
}

// Widens the elastic range where it would not contain the normal one: minScale 1 with elasticMin
// 1.5 gives elasticMin_ 1. zoomBy may go as far as the elastic bounds and springBack returns to
// the normal ones. minScale must not exceed maxScale, as std::clamp needs ordered bounds.
void GalleryImagePage::setScaleBounds(double minScale, double maxScale, double elasticMin, double elasticMax) {
  minScale_ = minScale;
  maxScale_ = maxScale;
  elasticMin_ = std::min(elasticMin, minScale);
  elasticMax_ = std::max(elasticMax, maxScale);
}

void GalleryImagePage::zoomBy(double factor) {
  // Written as a negation so that NaN is refused along with zero and negative factors.
  if (!(factor > 0)) return;
  scale_ = std::clamp(scale_ * factor, elasticMin_, elasticMax_);
  clampPan();
  update();
  if (scale_ < minScale_ || scale_ > maxScale_) spring_.start();
}

void GalleryImagePage::springBack() {
  const double target = std::clamp(scale_, minScale_, maxScale_);
  // Later steps may have brought the scale back into range before the timer fired.
  if (target == scale_) return;
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    scale_ = target;
    clampPan();
    update();
    return;
  }
  springAnimation_.stop();
  springAnimation_.setStartValue(scale_);
  springAnimation_.setEndValue(target);
  springAnimation_.start();
}

// Limits the pan so that a picture larger than the page leaves no gap at its edges. A 1000 by 500
// picture fits a 400 by 400 page as 400 by 200; at scale 3 it is 1200 by 600, so the pan may reach
// 400 sideways and 100 up or down. At scale 1 or below the picture is centred again.
void GalleryImagePage::clampPan() {
  if (scale_ <= 1.0 || image_.isNull()) {
    pan_ = {};
    return;
  }
  const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * scale_;
  const double mx = std::max(0.0, (fitted.width() - width()) / 2);
  const double my = std::max(0.0, (fitted.height() - height()) / 2);
  pan_ = QPointF(std::clamp(pan_.x(), -mx, mx), std::clamp(pan_.y(), -my, my));
}

void GalleryImagePage::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The size must be worked out as in clampPan, or the pan limits would not match what is drawn.
  const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * scale_;
  const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + pan_;
  p.drawImage(QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image_);
}

void GalleryImagePage::wheelEvent(QWheelEvent* e) {
  const double steps = e->angleDelta().y() / 120.0;
  // A usual wheel notch reports 120, so one notch zooms by 1.2, two by 1.44, and one the other way
  // by 1/1.2, which undoes the first.
  if (steps != 0) zoomBy(std::pow(1.2, steps));
  e->accept();
}

bool GalleryImagePage::event(QEvent* e) {
  if (e->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::ZoomNativeGesture) {
      // The gesture's value is a relative change: 0.1 gives the factor 1.1.
      zoomBy(1.0 + g->value());
      return true;
    }
  }
  return QWidget::event(e);
}

void GalleryImagePage::mousePressEvent(QMouseEvent* e) {
  // A running spring would go on changing scale and pan under the pointer.
  springAnimation_.stop();
  if (scale_ > 1.0) {
    // Keeps the press point less the pan, so a move needs one subtraction: pressed at x 100 with
    // pan 20 this holds 80, and a move to 130 gives pan 50.
    dragFrom_ = e->position() - pan_;
  } else {
    // In window terms: the page itself moves while it is dragged.
    swipeFrom_ = e->globalPosition().x();
    swipe_ = 0;
  }
}

void GalleryImagePage::mouseMoveEvent(QMouseEvent* e) {
  if (swipeFrom_) {
    swipe_ = e->globalPosition().x() - *swipeFrom_;
    if (onSwipeMove) onSwipeMove(swipe_);
    return;
  }
  if (!dragFrom_) return;
  pan_ = e->position() - *dragFrom_;
  clampPan();
  update();
}

void GalleryImagePage::mouseReleaseEvent(QMouseEvent* e) {
  dragFrom_.reset();
  if (!swipeFrom_) return;
  swipe_ = e->globalPosition().x() - *swipeFrom_;
  // Reset before the callback, which can finish the swipe at once and retire this very page.
  swipeFrom_.reset();
  if (onSwipeEnd) onSwipeEnd(swipe_);
}

// initialIndex must be an index of images unless the list is empty, since showPage uses it as it
// stands.
ImageGalleryView::ImageGalleryView(ProviderContainer& container, QStringList images, int initialIndex,
                                   std::function<void(int)> onDelete, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      paths_(std::move(images)),
      currentIndex_(initialIndex),
      onDelete_(std::move(onDelete)) {
  setUp();
}

// onDelete_ stays empty here, so setUp makes no delete button.
ImageGalleryView::ImageGalleryView(ProviderContainer& container, QStringList images, int initialIndex,
                                   ImageGalleryOptions options, QWidget* parent)
    : QWidget(parent),
      container_(&container),
      paths_(std::move(images)),
      currentIndex_(initialIndex),
      options_(std::move(options)) {
  setUp();
}

int ImageGalleryView::barHeight() const { return options_.showBar ? kGalleryBar : 0; }

void ImageGalleryView::setUp() {
  QWidget* parent = parentWidget();
  setObjectName("image_gallery");
  setFocusPolicy(Qt::StrongFocus);
  const QWidget* themed = parent ? parent : this;
  const auto& colors = colorsOf(themed);

  bar_ = new QWidget(this);
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(8, 0, 8, 0);
  auto iconButton = [&](SvgGenImage svg, std::function<void()> tap, const QString& name) {
    QeltIconButtonParams p;
    p.child = IconSpec{svg, QSizeF(20, 20), colors.white};
    p.backgroundColor = Qt::transparent;
    p.pressedColor = withAlpha(colors.backgroundGrey, 0.3);
    p.onTap = std::move(tap);
    auto* b = new QeltIconButton(p, bar_);
    b->setObjectName(name);
    return b;
  };
  close_ = iconButton(assets::svg::close, [this] { popCurrentRoute(this); }, "image_gallery.close");
  row->addWidget(close_);
  row->addStretch(1);
  title_ = new AppText(QString(), textOf(themed).body.withColor(colors.textInverse), bar_);
  title_->setObjectName("image_gallery.title");
  title_->setAlignment(Qt::AlignCenter);
  row->addWidget(title_);
  row->addStretch(1);
  if (onDelete_) {
    delete_ = iconButton(assets::svg::imageDelete, [this] { handleDelete(currentIndex_); }, "image_gallery.delete");
    row->addWidget(delete_);
  } else {
    // Balances the close button on the other side, so the title stays near the middle.
    row->addSpacing(40);
  }
  bar_->setVisible(options_.showBar);
  slide_.setEasingCurve(QEasingCurve::InOutCubic);
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    offset_ = v.toDouble();
    placePages();
    followOffset();
  });
  connect(&slide_, &QVariantAnimation::finished, this, [this] {
    // Emptied before the call, so an ending runs once. Stopping a slide partway does not emit
    // finished; code that stops one clears, replaces or runs slideDone_ itself.
    if (auto done = std::exchange(slideDone_, nullptr)) done();
  });
  // Comes last because refreshChrome, reached from here, uses the bar, the title and the close
  // button.
  showPage();
}

QString ImageGalleryView::positionText() const {
  return QStringLiteral("%1/%2").arg(currentIndex_ + 1).arg(paths_.size());
}

GalleryImagePage* ImageGalleryView::makePage(int index) {
  // A new page each time: the zoom of a page left behind is not kept.
  auto* page = new GalleryImagePage(*container_, paths_[index], this);
  page->setScaleBounds(options_.minScale, options_.maxScale, options_.elasticMin, options_.elasticMax);
  page->onSwipeMove = [this](double dx) { dragTo(dx); };
  page->onSwipeEnd = [this](double dx) { releaseAt(dx); };
  page->show();
  return page;
}

// Starts afresh at currentIndex_, dropping both pages and any slide under way. With no pictures
// left it stops before a page is made.
void ImageGalleryView::showPage() {
  slide_.stop();
  slideDone_ = nullptr;
  for (QWidget* old : {static_cast<QWidget*>(page_), static_cast<QWidget*>(neighbour_.data())}) {
    if (!old) continue;
    old->hide();
    old->deleteLater();
  }
  page_ = nullptr;
  neighbour_ = nullptr;
  neighbourIndex_ = -1;
  offset_ = 0;
  if (paths_.isEmpty()) return;
  page_ = makePage(currentIndex_);
  pageIndex_ = currentIndex_;
  refreshChrome();
}

void ImageGalleryView::refreshChrome() {
  title_->setText(positionText());
  const auto& colors = colorsOf(this);
  const auto t = container_->read(translationsProvider);
  const bool many = paths_.size() > 1 && options_.showArrows;
  close_->setAccessibleName(t->pages().imageGallery().close());
  if (delete_) delete_->setAccessibleName(t->pages().imageGallery().delete_());
  // slot refers to the member itself, so the member becomes null when its button is retired, as
  // when a deletion leaves a single picture.
  auto navButton = [&](QeltIconButton*& slot, SvgGenImage svg, bool enabled, int step, const char* name,
                       const QString& label) {
    if (!many) {
      if (slot) {
        slot->hide();
        slot->deleteLater();
        slot = nullptr;
      }
      return;
    }
    QeltIconButtonParams p;
    p.child = IconSpec{svg, QSizeF(24, 24), enabled ? colors.textInverse : withAlpha(colors.textInverse, 0.3)};
    p.backgroundColor = withAlpha(colors.grey900, 0.5);
    p.hoverColor = withAlpha(colors.grey900, 0.65);
    p.pressedColor = withAlpha(colors.grey900, 0.8);
    p.padding = ui::ZorvaInsets::all(8);
    // The step is added to currentIndex_ at the time of the tap. At an end of the list the button
    // stays, faded and without an action.
    if (enabled) p.onTap = [this, step] { navigateToImage(currentIndex_ + step); };
    if (slot) {
      slot->setParams(p);
    } else {
      slot = new QeltIconButton(p, this);
      slot->setObjectName(name);
      slot->show();
    }
    slot->setAccessibleName(label);
  };
  navButton(previous_, assets::svg::galleryChevronLeft, currentIndex_ >= 1, -1, "image_gallery.previous",
            t->pages().imageGallery().previous());
  navButton(next_, assets::svg::galleryChevronRight, currentIndex_ < paths_.size() - 1, 1, "image_gallery.next",
            t->pages().imageGallery().next());
  placeControls();
}

void ImageGalleryView::ensureNeighbour(int index) {
  // The moves of one drag keep asking for the same index; reusing the page avoids loading its
  // picture again each time.
  if (index == neighbourIndex_ && neighbour_) return;
  if (neighbour_) {
    neighbour_->hide();
    neighbour_->deleteLater();
  }
  neighbour_ = nullptr;
  neighbourIndex_ = index;
  if (index >= 0 && index < paths_.size() && index != pageIndex_) neighbour_ = makePage(index);
}

// dx is the whole distance since the press, and a negative one leads to the next picture. Taking
// hold of a sliding page drops the slide and its ending.
void ImageGalleryView::dragTo(double dx) {
  if (!page_) return;
  slide_.stop();
  slideDone_ = nullptr;
  const double w = width();
  const int target = pageIndex_ + (dx < 0 ? 1 : -1);
  if (dx == 0 || target < 0 || target >= paths_.size()) {
    // No page beyond the ends: the page stays put.
    offset_ = 0;
  } else {
    ensureNeighbour(target);
    // One drag goes one page at most.
    offset_ = std::clamp(dx, -w, w);
  }
  placePages();
  followOffset();
}

void ImageGalleryView::releaseAt(double dx) {
  dragTo(dx);
  const double w = width();
  if (neighbour_ && std::abs(offset_) > w / 2.0) {
    const double end = offset_ < 0 ? -w : w;
    // The slide takes the share of 300 ms that matches the distance left, but at least 100. At
    // width 400, a release at -220 has 180 to go and takes 135 ms; at -300 the result 75 is raised
    // to 100.
    const int ms = std::max(100, int(kSlideMs * std::abs(end - offset_) / std::max(1.0, w)));
    slideTo(end, ms, [this] { settleOnNeighbour(); });
  } else {
    // A shorter drag springs back.
    slideTo(0, kSpringBackMs, {});
  }
}

// With animations off, or when already at the end, done runs before this returns, so callers must
// have their state ready first.
void ImageGalleryView::slideTo(double end, int durationMs, std::function<void()> done) {
  slide_.stop();
  if (ui::ZorvaThemeHost::instance().disableAnimations() || offset_ == end) {
    slideDone_ = nullptr;
    offset_ = end;
    placePages();
    followOffset();
    if (done) done();
    return;
  }
  slideDone_ = std::move(done);
  slide_.setStartValue(offset_);
  slide_.setEndValue(end);
  slide_.setDuration(durationMs);
  slide_.start();
}

// The counter and the arrows change as the middle is crossed, not when the slide ends: at width
// 400 the neighbour counts from beyond 200. Dragging back restores the old index, and
// onIndexChanged hears of both changes.
void ImageGalleryView::followOffset() {
  const int shown = neighbour_ && std::abs(offset_) > width() / 2.0 ? neighbourIndex_ : pageIndex_;
  if (shown == currentIndex_) return;
  currentIndex_ = shown;
  refreshChrome();
  if (options_.onIndexChanged) options_.onIndexChanged(currentIndex_);
}

// Nothing moves on screen: at width 400 and offset -400 the next page already lies at 0, where it
// stays once it is the page and the offset is 0. The old page goes by deleteLater because this can
// run inside its own mouse release handler.
void ImageGalleryView::settleOnNeighbour() {
  if (!neighbour_) return;
  page_->hide();
  page_->deleteLater();
  page_ = neighbour_;
  pageIndex_ = neighbourIndex_;
  neighbour_ = nullptr;
  neighbourIndex_ = -1;
  offset_ = 0;
  placePages();
  followOffset();
}

void ImageGalleryView::navigateToImage(int target) {
  if (target < 0 || target >= paths_.size() || target == currentIndex_ || !page_) return;
  if (isSliding()) {
    // A slide under way lands first; the new one starts from there.
    slide_.stop();
    // Past the middle currentIndex_ is already the neighbour, so that page is settled first: going
    // from 1 to 2, a Right key then leads to 3. Before the middle the page returns to offset 0 and
    // the same key slides to 2 again.
    if (auto done = std::exchange(slideDone_, nullptr); done && std::abs(offset_) > width() / 2.0)
      done();
    else
      offset_ = 0;
  }
  // Happens while a page is held past the middle: currentIndex_ is the neighbour, and going back
  // means returning to the page itself.
  if (target == pageIndex_) {
    slideTo(0, kSlideMs, {});
    return;
  }
  ensureNeighbour(target);
  // The slide is one width long however far away the target is, since the neighbour is placed
  // right beside the page.
  slideTo(target > pageIndex_ ? -width() : width(), kSlideMs, [this] { settleOnNeighbour(); });
}

void ImageGalleryView::handleDelete(int index) {
  if (index < 0 || index >= paths_.size()) return;
  // Called before the removal, so the index refers to the list as the caller knows it.
  if (onDelete_) onDelete_(index);
  paths_.removeAt(index);
  if (paths_.isEmpty()) {
    popCurrentRoute(this);
    return;
  }
  const int before = currentIndex_;
  // The last picture has no successor, so the one before it is shown: deleting index 2 of three
  // gives index 1 and reports it. Deleting index 0 keeps the index, and onIndexChanged is not
  // called.
  if (index == paths_.size()) currentIndex_ = index - 1;
  showPage();
  if (currentIndex_ != before && options_.onIndexChanged) options_.onIndexChanged(currentIndex_);
}

void ImageGalleryView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left) {
    navigateToImage(currentIndex_ - 1);
    e->accept();
  } else if (e->key() == Qt::Key_Right) {
    navigateToImage(currentIndex_ + 1);
    e->accept();
  } else {
    // Other keys go on to the parent widget.
    e->ignore();
  }
}

void ImageGalleryView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::black); }

void ImageGalleryView::resizeEvent(QResizeEvent*) { placeControls(); }

void ImageGalleryView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The arrow keys arrive here only while the view has the focus.
  setFocus(Qt::OtherFocusReason);
}

void ImageGalleryView::placePages() {
  const QRect body(0, barHeight(), width(), height() - barHeight());
  const int shift = int(std::lround(offset_));
  if (page_) page_->setGeometry(body.translated(shift, 0));
  if (neighbour_) {
    // A higher index lies to the right: at width 400 and offset -100 the page is at -100 and the
    // next one at 300.
    const int side = neighbourIndex_ > pageIndex_ ? width() : -width();
    neighbour_->setGeometry(body.translated(shift + side, 0));
  }
  // A newly made page is stacked on top of its siblings, so the bar and the arrows are raised
  // again.
  bar_->raise();
  for (QWidget* b : {static_cast<QWidget*>(previous_), static_cast<QWidget*>(next_)})
    if (b) b->raise();
}

void ImageGalleryView::placeControls() {
  bar_->setGeometry(0, 0, width(), kGalleryBar);
  // A hidden bar has height 0, so the arrows are centred on the area the pages really fill.
  const QRect body(0, barHeight(), width(), height() - barHeight());
  placePages();
  for (auto [button, left] : {std::pair{previous_, true}, std::pair{next_, false}}) {
    if (!button) continue;
    const QSize s = button->sizeHint();
    const int x = left ? kNavInset : width() - kNavInset - s.width();
    button->setGeometry(x, body.center().y() - s.height() / 2, s.width(), s.height());
    button->raise();
  }
}

}  // namespace zorva
