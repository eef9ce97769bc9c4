/*
 * Scrolls a column of widgets under a painted header that shrinks from a large title to a bar,
 * snaps between the two and can be pulled to refresh. The ScrollEngine holds the position; its
 * changes reach onPosition(), which samples velocity and pull and calls place() to move list,
 * header and spinner. When sizes change, relayout() measures title and list, sets the engine's
 * extents and then places. Scroll notifications lead to handleScrollSnap(), and the end of a drag
 * leads to triggerRefreshIfNeeded(), which may start runRefresh().
 */
#include "component/snap/qelt_snap_scroll_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

#include "component/button/qelt_icon_button.h"
#include "component/snap/scroll_to_top_wrapper.h"
#include "component/spinner/rotating_spinner.h"
#include "core/theme/theme_accessor.h"
#include "foundation/text/zorva_text.h"
#include "gen/assets.gen.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr double kPageMargin = 20;
constexpr double kSideGap = 34;

// A number as the log line writes it: integral values keep ".0", others the
// shortest form that reads back the same.
QString logNumber(double v) {
  // 12 becomes "12.0" and 0.07 stays "0.07". Infinite, not-a-number and very large values skip
  // this form and go through to_chars.
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) return QString::number(v, 'f', 1);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
}
}  // namespace

// The pinned header: the large title, the refresh indicator and the bar.
class QeltSnapScrollView::Header : public QWidget {
 public:
  explicit Header(QeltSnapScrollView* view) : QWidget(view), view_(view) {
    setObjectName("snap_scroll_view.header");
  }

 protected:
  // Paints from back to front: white ground, large title, then the bar, which hides the part of
  // the large title that slid beneath it, and the small title last.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    const auto& t = textOf(this);
    p.fillRect(rect(), c.white);
    const auto& v = *view_;
    const bool hasRefresh = static_cast<bool>(v.p_.onRefresh);
    // A pull shows in one of two ways. With a refresh callback the title moves down with the
    // header and leaves room for the spinner; without one the title itself is shifted and
    // enlarged.
    const double stretch = hasRefresh ? 0 : v.indicatorPull_;
    const double titleDrop = hasRefresh ? v.headerPull_ : 0;
    const double extent = std::max(kCollapsedExtent, v.maxExtent() - v.shrinkOffset());
    // The large title: bottom edge titleDrop below the header's, stretched by the pull.
    const auto large = t.heading1.withColor(c.textPrimary);
    const double w = width() - 2 * kPageMargin;
    const double h = ui::paragraphHeight(v.p_.title, large, w);
    // The font's ascent and descent exceed the line height: lifted by what
    // would hang below the header's edge, descenders ("g") are not cut off.
    const QFontMetricsF fm(large.font());
    // With ascent and descent summing to 44 and a line height of 36, the title is lifted by 4.
    const double hang = std::max(0.0, (fm.ascent() + fm.descent() - large.lineHeight()) / 2);
    QRectF titleBox(kPageMargin, extent + titleDrop - h - hang, w, h);
    p.save();
    p.setOpacity(v.largeTitleOpacity());
    // A pull of 150 enlarges the title by a tenth. The translations around the scale keep it
    // growing from its own centre instead of from the widget's corner.
    const double scale = 1 + 0.1 * stretch / 150;
    p.translate(titleBox.center() + QPointF(0, stretch));
    p.scale(scale, scale);
    p.translate(-titleBox.center());
    ui::drawParagraph(p, titleBox, v.p_.title, large, *large.color);
    p.restore();
    // The bar.
    p.fillRect(QRectF(0, 0, width(), kCollapsedExtent), c.white);
    const double small = v.smallTitleOpacity();
    if (small > 0 && v.p_.collapsibleTitle) {
      const auto st = t.title.withColor(c.textPrimary);
      p.setOpacity(small);
      const double left = kSideGap, right = kSideGap;
      ui::drawParagraph(
          p, QRectF(left, (kCollapsedExtent - st.lineHeight()) / 2, width() - left - right, st.lineHeight()),
          v.p_.title, st, *st.color, Qt::AlignHCenter, 1);
    }
  }

 private:
  QeltSnapScrollView* view_;
};

QeltSnapScrollView::QeltSnapScrollView(QeltSnapScrollViewParams params, QWidget* parent, Clock& clock)
    : QWidget(parent), p_(std::move(params)), clock_(&clock) {
  setObjectName("snap_scroll_view");
  engine_ = new ScrollEngine(this, clock);
  engine_->setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  engine_->setBehavior(kMouseEnabledScrollBehavior);
  list_ = new QWidget(this);
  list_->setObjectName("snap_scroll_view.list");
  auto* l = new QVBoxLayout(list_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  for (QWidget* w : p_.children) l->addWidget(w);
  for (QWidget* w : p_.extraSections) l->addWidget(w);
  l->addStretch(1);
  // Children that change their content change the scroll extent.
  list_->installEventFilter(this);
  header_ = new Header(this);
  if (p_.onBack) {
    QeltIconButtonParams bp;
    bp.child = {assets::svg::back, {20, 20}, {}};
    bp.backgroundColor = Qt::white;
    bp.pressedColor = ui::argb(0xFFE7E6EA);
    bp.onTap = [this] {
      // Calls a copy, which stays alive even if going back destroys this view and p_ during the
      // call.
      if (auto b = p_.onBack) b();
    };
    back_ = new QeltIconButton(bp, header_, clock);
    back_->setObjectName("snap_scroll_view.back");
    back_->setAccessibleName("Back");
  }
  if (p_.action) p_.action->setParent(header_);
  if (p_.onRefresh) {
    spinner_ = new RotatingSpinner(20, 20, std::nullopt, 2, false, header_, clock);
    spinner_->setGraphicsEffect(new QGraphicsOpacityEffect(spinner_));
  }
  toTop_ = new ScrollToTopWrapper(this, *engine_, {}, clock);
  // Starts the velocity clock now, so the first sample is not measured from time zero.
  lastSampleTime_ = clock_->elapsed();
  subscriptions_.push_back(engine_->addListener([this] { onPosition(); }));
  subscriptions_.push_back(
      engine_->addNotificationListener([this](const ScrollNotification& n) { onNotification(n); }));
  subscriptions_.push_back(engine_->addPointerListener([this](bool down) { setUserDragging(down); }));
  // The callbacks present at setup stay the set for the view's life.
  if (p_.onScrollingChanged)
    subscriptions_.push_back(engine_->addListener([this] {
      if (auto cb = p_.onScrollingChanged) cb(engine_->isScrolling());
    }));
  if (p_.onLoadMore)
    subscriptions_.push_back(engine_->addListener([this] {
      // Holds for each position change inside the zone, so the callback can arrive many times
      // during one scroll and has to cope with repeats. Content that does not fill the view is
      // inside the zone from the start.
      if (engine_->pixels() >= engine_->metrics().maxScrollExtent - kLoadMoreZone)
        if (auto cb = p_.onLoadMore) cb();
    }));
  setAccessibleName(p_.title);
  relayout();
}

// The listeners capture this, so they are dropped before the members they use are destroyed.
QeltSnapScrollView::~QeltSnapScrollView() { subscriptions_.clear(); }

double QeltSnapScrollView::refreshExtent() const {
  return p_.onRefresh && refreshing_ ? kRefreshIndicatorExtent : 0;
}

// Overscroll above the top has negative pixels and counts as no shrinking; the pull is handled
// apart from this.
double QeltSnapScrollView::shrinkOffset() const { return std::clamp(engine_->pixels(), 0.0, maxExtent()); }

double QeltSnapScrollView::progress() const {
  const double range = expandedExtent_ - kCollapsedExtent;
  // A header with no room to shrink counts as fully collapsed, which also avoids dividing by zero.
  if (range <= 0) return 1;
  return std::clamp(shrinkOffset() / range, 0.0, 1.0);
}

double QeltSnapScrollView::largeTitleOpacity() const {
  if (!p_.collapsibleTitle) return 1;
  const double pr = progress();
  // The large title is gone at 0.6, where the small one begins, so the two do not show together.
  // Progress 0.3 gives the large one 0.5; progress 0.8 gives the small one 0.5.
  return pr >= 0.6 ? 0 : std::clamp(1 - pr / 0.6, 0.0, 1.0);
}

double QeltSnapScrollView::smallTitleOpacity() const {
  const double pr = progress();
  return pr > 0.6 ? (pr - 0.6) / 0.4 : 0;
}

bool QeltSnapScrollView::indicatorShown() const {
  return spinner_ && engine_->pixels() <= 0 && indicatorPull_ > 0 && shrinkOffset() <= 0;
}

double QeltSnapScrollView::indicatorOpacity() const {
  return refreshing_ ? 1.0 : std::clamp(indicatorPull_ / kRefreshIndicatorExtent, 0.0, 1.0);
}

void QeltSnapScrollView::measureTitle() {
  const QWidget* win = window();
  // Wraps the title at the width of the window, not of this view; the floor of 1 below covers a
  // window narrower than the margins.
  const double w = (win ? win->width() : width()) - 2 * kPageMargin;
  const double h = ui::paragraphHeight(p_.title, textOf(this).heading1, std::max(1.0, w));
  // A title that wraps to more lines can push the header beyond the requested height, or beyond 88
  // when none was given.
  expandedExtent_ = std::max(p_.expandedHeight.value_or(88), h + kCollapsedExtent + 8);
}

void QeltSnapScrollView::resizeEvent(QResizeEvent*) { relayout(); }

bool QeltSnapScrollView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::LayoutRequest) {
    // After the layout's own handling, which this call precedes.
    QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

// The order matters: the title's height feeds maxExtent(), that and the list's height give the
// engine its range, and place() reads the results.
void QeltSnapScrollView::relayout() {
  measureTitle();
  // Wrapping texts make the list's height depend on its width, so it is asked for at the current
  // width where the layout supports that.
  const int lh = list_->layout()->hasHeightForWidth() ? list_->layout()->totalHeightForWidth(width())
                                                      : list_->layout()->totalSizeHint().height();
  list_->resize(width(), std::max(lh, 0));
  // The range is header plus list minus the view: 120 + 900 - 600 lets it scroll by 420. Content
  // that fits gives 0 and not a negative range.
  engine_->setExtents(0, std::max(0.0, maxExtent() + lh - height()), height());
  place();
}

void QeltSnapScrollView::place() {
  const double pixels = engine_->pixels();
  headerProgress_ = progress();
  // At position 0 the list starts right under the expanded header; scrolling by 50 lifts it by 50,
  // and a pull with negative pixels pushes it down.
  list_->move(0, static_cast<int>(std::lround(maxExtent() - pixels)));
  const double extent = std::max(kCollapsedExtent, maxExtent() - shrinkOffset());
  const double pull = std::max(0.0, -pixels);
  // The header grows by the pull, so no gap opens between it and the list. Rounding up avoids a
  // thin uncovered line.
  header_->setGeometry(0, 0, width(), static_cast<int>(std::ceil(extent + pull)));
  if (back_) {
    const QSize s = back_->sizeHint();
    back_->setGeometry(-8 + 0, static_cast<int>((kCollapsedExtent - s.height()) / 2), s.width(), s.height());
    back_->move(kPageMargin - 8, back_->y());
  }
  if (p_.action) {
    const QSize s = p_.action->sizeHint();
    p_.action->setGeometry(width() - static_cast<int>(kPageMargin) - s.width(),
                           static_cast<int>((kCollapsedExtent - s.height()) / 2), s.width(), s.height());
  }
  if (spinner_) {
    spinner_->setVisible(indicatorShown());
    // Centres the 20 pixel spinner in the opened gap: a pull of 60 puts it 20 below the bar with
    // 20 left under it.
    spinner_->move((width() - spinner_->width()) / 2,
                   static_cast<int>(kCollapsedExtent + (indicatorPull_ - 20) / 2));
    // The cast relies on the constructor giving the spinner an opacity effect; another kind of
    // effect there would break this line.
    static_cast<QGraphicsOpacityEffect*>(spinner_->graphicsEffect())->setOpacity(indicatorOpacity());
    spinner_->setSpinning(refreshing_);
  }
  // The header must lie above the list that slides under it, and the button above both.
  header_->raise();
  toTop_->raise();
  header_->update();
}

void QeltSnapScrollView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), colorsOf(this).white); }

void QeltSnapScrollView::onPosition() {
  const double offset = engine_->pixels();
  // Velocity in logical pixels per whole millisecond.
  const long long elapsed = (clock_->elapsed() - lastSampleTime_).count();
  // Several changes within one millisecond keep the old sample, so nothing is divided by zero and
  // the next difference covers the whole distance. Moving from 40 to 41 in 16 ms gives 0.0625.
  if (elapsed > 0) {
    velocity_ = (offset - lastOffset_) / static_cast<double>(elapsed);
    lastOffset_ = offset;
    lastSampleTime_ = clock_->elapsed();
  }
  const double pull = offset < 0 ? -offset : 0;
  // Counted only during a drag, so the bounce after a fling cannot start a refresh.
  if (userDragging_ && pull > maxPull_) maxPull_ = pull;
  const double headerPull = p_.onRefresh ? pull : 0;
  double shown = pull;
  // While a refresh runs the gap keeps at least the indicator's extent, even when the list is no
  // longer pulled.
  if (p_.onRefresh && refreshing_) shown = std::max(pull, kRefreshIndicatorExtent);
  indicatorPull_ = shown;
  headerPull_ = headerPull;
  place();
}

void QeltSnapScrollView::setUserDragging(bool dragging) {
  // Pointer events and scroll notifications both report drags. This guard lets the first report
  // act and drops the second, so one release checks for a refresh once.
  if (dragging == userDragging_) return;
  userDragging_ = dragging;
  if (dragging)
    maxPull_ = 0;
  else
    triggerRefreshIfNeeded();
}

void QeltSnapScrollView::onNotification(const ScrollNotification& n) {
  const double offset = n.metrics.pixels;
  switch (n.kind) {
    case ScrollNotification::Kind::start:
      setUserDragging(true);
      if (p_.collapsibleTitle) {
        logger().debug("scroll start");
        snapping_ = false;
      }
      break;
    case ScrollNotification::Kind::update:
      // Snaps while still moving, but only when slow and inside the band: 0.07 pixels per
      // millisecond snaps, 0.2 is left to run on and 0.02 waits for the end of the scroll.
      if (p_.collapsibleTitle && std::abs(velocity_) >= 0.05 && !snapping_ && offset > 0 &&
          offset < kSnapBand && std::abs(velocity_) < 0.1)
        handleScrollSnap(velocity_);
      break;
    case ScrollNotification::Kind::end:
      setUserDragging(false);
      // Catches scrolls that stop with the header half collapsed. A standstill has no direction,
      // so the nearer end is chosen by passing a small velocity of the matching sign.
      if (p_.collapsibleTitle && headerProgress_ != 0 && headerProgress_ != 1 && !snapping_ && offset > 0 &&
          offset < kSnapBand) {
        if (velocity_ == 0)
          handleScrollSnap(offset > kSnapBand / 2 ? 0.1 : -0.1);
        else
          handleScrollSnap(velocity_);
      }
      break;
  }
}

void QeltSnapScrollView::handleScrollSnap(double velocity) {
  const Milliseconds now = clock_->elapsed();
  // Limits how often a snap can begin, since the slow phase of one scroll sends many updates that
  // qualify.
  if (lastSnapTime_ && now - *lastSnapTime_ < kSnapGate) return;
  lastSnapTime_ = now;
  const double offset = engine_->pixels();
  if (snapping_ || offset <= 0 || offset >= kSnapBand) return;
  const double target = velocity > 0   ? kSnapBand
                        : velocity < 0 ? 0
                                       : (offset > kSnapBand / 2 ? kSnapBand : 0);
  logger().debug(
      QString("Snapping triggered: offset=%1, velocity=%2, direction=%3, target=%4")
          .arg(logNumber(offset), logNumber(velocity), velocity > 0 ? "Down" : "Up", logNumber(target)));
  // Set before the timer fires, so updates that arrive in between do not start a second snap. The
  // end of the animation clears it, as does the start of a scroll with a collapsible title.
  snapping_ = true;
  // After the current frame; the view, not the timer, owns what follows.
  snapStart_ = clock_->startTimer(Milliseconds(0), [this, target] {
    engine_->animateTo(target, kSnapDuration, QEasingCurve::OutCubic, [this] { snapping_ = false; });
  });
}

void QeltSnapScrollView::triggerRefreshIfNeeded() {
  // A pull made during a running refresh is forgotten here, so it does not start another one
  // afterwards.
  if (!p_.onRefresh || refreshing_) {
    maxPull_ = 0;
    return;
  }
  // The farthest point of the drag decides, not the place of release: pulling past the distance
  // and back still refreshes.
  const bool go = maxPull_ >= kRefreshTriggerPullDistance;
  maxPull_ = 0;
  if (go)
    startTask("qelt_snap_scroll_view: runRefresh",
              runRefresh(QPointer<QeltSnapScrollView>(this), p_.onRefresh));
}

// Takes a guarded pointer and its own copy of the callback, because the view may be destroyed
// while the refresh is awaited.
QCoro::Task<> QeltSnapScrollView::runRefresh(QPointer<QeltSnapScrollView> view,
                                             std::function<QCoro::Task<>()> onRefresh) {
  if (!view) co_return;
  view->refreshing_ = true;
  // Opens the spinner's gap at once instead of waiting for the next position change.
  view->indicatorPull_ = std::max(view->indicatorPull_, kRefreshIndicatorExtent);
  view->relayout();
  std::exception_ptr failure;
  try {
    co_await onRefresh();
  } catch (...) {
    // Kept for later, so that the view leaves its refreshing state after a failure just as after a
    // success.
    failure = std::current_exception();
  }
  // The view may be gone by now: then nothing of it is touched.
  if (view) {
    view->refreshing_ = false;
    // Falls back to the pull of the moment: the gap closes, or stays as far open as the user still
    // holds it.
    view->indicatorPull_ = view->headerPull_;
    view->relayout();
  }
  // Reported even when the view is gone, since the failure belongs to the caller's refresh.
  if (failure) Logger::logPlatformDispatcherError(failure);
}

}  // namespace zorva
