/*
 * Runs a bottom sheet whose pinned connection header stays in view while a list of nodes opens
 * below it, by drag, touch, wheel or a collapse request from draggableSheetProvider. The height is
 * held in size_ as a fraction of the available height, between the limits in extents_, and offset_
 * scrolls the list once the sheet is fully open. setBody() must supply a width and height first;
 * the build that follows computes the limits and attaches the sheet at its minimum. Drags, jumps
 * and animations then go through setSize(), which clamps, places the widget and reports a changed
 * size to the provider.
 */
#include "feature/connection/presentation/ui/draggable_bottom_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "component/button/qelt_button.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "feature/connection/presentation/ui/draggable_connection_header.h"
#include "feature/connection/presentation/ui/node_list_tile.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/home_state_holders.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr int kCaptionHeight = 24, kCaptionGap = 4;
constexpr double kFlingVelocity = 400;  // px/s that decides a snap by direction

// Builds an easing curve from two control points, with the ends fixed at (0,0) and (1,1). The
// points (0.42, 0) and (0.58, 1) ease in and out, while (0, 0) and (0.58, 1) only ease out.
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return c;
}
}  // namespace

// Turns pixels into fractions of the available height. With 800 available, 200 collapsed and 80
// for inset and gap together, the minimum is 0.25 and the maximum 0.9. The minimum is capped by
// the maximum, so the pair can serve as clamp bounds even when the header is taller than the room.
// No height yields default extents.
SheetExtents connectionSheetExtents(double collapsedHeight, double availableHeight, double topInset) {
  if (availableHeight <= 0) return {};
  const double max =
      std::clamp((availableHeight - topInset - DraggableBottomSheet::kTopGap) / availableHeight, 0.0, 1.0);
  return {std::min(collapsedHeight / availableHeight, max), max};
}

std::optional<double> correctedSheetSize(double previousMin, double current, double target) {
  // An open sheet stays where it is unless the new minimum passed it.
  if (std::abs(current - previousMin) > DraggableBottomSheet::kMinChange && current >= target)
    return std::nullopt;
  // Reached when the sheet rested at the old minimum, which it then follows up or down, or when
  // the new minimum lies above its size. Resting at 0.25 with a new minimum of 0.3 gives 0.3;
  // standing open at 0.6 gives no correction.
  return target;
}

DraggableBottomSheet::DraggableBottomSheet(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock) {
  setObjectName(QStringLiteral("draggable_bottom_sheet"));
  // Without this attribute Qt does not deliver touch events to the widget, and the touch cases in
  // event() would not run.
  setAttribute(Qt::WA_AcceptTouchEvents);
  pinned_ = new QWidget(this);
  indicator_ = new Indicator(pinned_);
  header_ = new DraggableConnectionHeader(container, pinned_);
  // Clips the list: body_ is a taller child that setOffset() moves upwards inside this window.
  viewport_ = new QWidget(this);
  body_ = new QWidget(viewport_);
  caption_ = new QLabel(body_);
  caption_->setTextFormat(Qt::PlainText);
  caption_->setObjectName(QStringLiteral("draggable_bottom_sheet.caption"));
  // Called once the fixed children exist, so that presses on the header and caption can also start
  // a drag. Tiles are added in rebuildTiles().
  filterChildren(this);
  // A collapse request of the controller: fold down, then clear the request
  // at once (the fold still runs).
  QPointer<DraggableBottomSheet> self(this);
  listen(draggableSheetProvider, [self](const auto& previous, const DraggableSheetState& next) {
    if (!self || !next.shouldCollapse) return;
    if (previous && previous->shouldCollapse) return;
    self->collapseToCurrentMinExtent();
    self->container().read(draggableSheetProvider.notifier())->reset();
  });
  requestBuild();
}

DraggableBottomSheet::~DraggableBottomSheet() = default;

// Builds at once instead of requesting it, so the sheet has its new geometry when this returns.
// Equal values return early and cost no build.
void DraggableBottomSheet::setBody(int width, double availableHeight) {
  if (width == bodyWidth_ && availableHeight == available_) return;
  bodyWidth_ = width;
  available_ = availableHeight;
  build();
}

// Measures afresh instead of returning extents_.min, which is only as recent as the last build.
// Delayed work and animation callbacks need the value of the moment.
double DraggableBottomSheet::currentMinChildSize() const {
  const double c = calculateConnectionSheetCollapsedHeight(this, container(), bodyWidth_);
  return connectionSheetExtents(c, available_, topSafeAreaInset()).min;
}

void DraggableBottomSheet::build() {
  const auto t = watch(translationsProvider);
  (void)watch(connectionControllerProvider);
  const auto nodes = watch(nodeProvider);
  caption_->setText(t->text(QStringLiteral("pages.home.buttonDrawer.line")));
  caption_->setFont(textOf(this).subtitle.font());
  QPalette pal = caption_->palette();
  pal.setColor(QPalette::WindowText, colorsOf(this).textSecondary);
  caption_->setPalette(pal);
  // A failed list shows no rows even with an earlier one; a reload keeps it.
  rebuildTiles(nodes.hasError() ? nullptr : nodes.valueOrNull());
  if (available_ <= 0 || bodyWidth_ <= 0) return;  // not laid out yet
  collapsed_ = calculateConnectionSheetCollapsedHeight(this, container(), bodyWidth_);
  extents_ = connectionSheetExtents(collapsed_, available_, topSafeAreaInset());
  syncCollapsedExtentWhenMinSizeChanges(extents_.min);
  // The first build with real dimensions starts the sheet collapsed and reports that size. Until
  // then attached_ keeps setSize(), drags and the wheel from acting on empty limits.
  if (!attached_) {
    attached_ = true;
    size_ = extents_.min;
    notifyExtent();
  } else {
    // The sheet keeps its size between builds, within the new limits.
    size_ = std::clamp(size_, extents_.min, extents_.max);
  }
  place();
}

// Keeps a collapsed sheet collapsed when its header changes height. Clamping alone covers a
// growing minimum, but if it shrinks from 0.3 to 0.25 the sheet would stay at 0.3, slightly open.
// The first call has nothing to compare with and just records the minimum.
void DraggableBottomSheet::syncCollapsedExtentWhenMinSizeChanges(double newMin) {
  const auto previous = lastMinChildSize_;
  lastMinChildSize_ = newMin;
  if (!previous) return;
  if (std::abs(*previous - newMin) <= kMinChange) return;
  // Measured before this build clamped the size into the new limits.
  const double current = size_;
  QPointer<DraggableBottomSheet> self(this);
  // Put off through afterFrame() to keep the jump, and the provider update it causes, out of the
  // build in progress. The target is measured again when the work runs.
  afterFrame([self, previous = *previous, current] {
    if (!self || !self->attached_) return;
    if (!self->isVisible()) {
      // Kept for the next show; an earlier one measured from further back wins.
      if (!self->deferredCorrection_) self->deferredCorrection_ = {previous, current};
      return;
    }
    const auto target = correctedSheetSize(previous, current, self->currentMinChildSize());
    if (target) self->jumpTo(*target);
  });
}

void DraggableBottomSheet::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  if (!deferredCorrection_) return;
  const auto [previous, current] = *deferredCorrection_;
  deferredCorrection_.reset();
  // The stored pair is dropped here too: a running animation already has a target of its own.
  if (!attached_ || isAnimating()) return;
  const auto target = correctedSheetSize(previous, current, currentMinChildSize());
  if (target) jumpTo(*target);
}

void DraggableBottomSheet::collapseToCurrentMinExtent() {
  // Each request takes a new number, so the follow-up of an older fold sees that it is outdated
  // and stops. It matters because animateTo() calls the waiter of the animation it replaces.
  const int id = ++collapseRequestId_;
  QPointer<DraggableBottomSheet> self(this);
  afterFrame([self, id] {
    if (!self || !self->isVisible() || !self->attached_) return;
    self->animateTo(self->currentMinChildSize(), kCollapse, cubic(0.42, 0, 0.58, 1), [self, id] {
      if (!self || !self->isVisible() || !self->attached_ || self->collapseRequestId_ != id) return;
      // The collapsed size may have changed during the fold.
      const double target = self->currentMinChildSize();
      // If the minimum falls from 0.25 to 0.2 during the fold, the sheet lands on 0.25 and this
      // second, separate animation takes it down to 0.2.
      if (std::abs(self->size_ - target) > kMinChange)
        self->animateTo(target, kCorrection, cubic(0, 0, 0.58, 1));
    });
  });
}

// Runs the work from a timer of 0 ms and keeps the timer's handle in frameWork_. Handles of
// finished timers are removed first, so the list does not grow with each call.
void DraggableBottomSheet::afterFrame(std::function<void()> work) {
  frameWork_.remove_if([](const Timer& t) { return !t.isActive(); });
  frameWork_.push_back(clock_->startTimer(Milliseconds{0}, std::move(work)));
}

// Ends a running animation before setting the size, as its next step would otherwise overwrite the
// jump. Its waiter is still called.
void DraggableBottomSheet::jumpTo(double fraction) {
  animation_.cancel();
  if (auto done = std::exchange(animationDone_, {})) done();
  setSize(fraction);
}

void DraggableBottomSheet::animateTo(double fraction, Milliseconds duration, const QEasingCurve& curve,
                                     std::function<void()> done) {
  // A new animation ends the running one; its waiter goes on at once.
  animation_.cancel();
  if (auto previous = std::exchange(animationDone_, {})) previous();
  animationDone_ = std::move(done);
  const double from = size_;
  const Milliseconds start = clock_->elapsed();
  QPointer<DraggableBottomSheet> self(this);
  auto step = [self, from, fraction, start, duration, curve] {
    if (!self) return;
    // Progress comes from elapsed time and not from the number of ticks, so late ticks make the
    // motion coarser but not longer. Going from 0.8 to 0.2, a curve value of 0.5 sets 0.5.
    const double t =
        std::clamp(double((self->clock_->elapsed() - start).count()) / double(duration.count()), 0.0, 1.0);
    self->setSize(from + (fraction - from) * curve.valueForProgress(t));
    if (t >= 1) {
      self->animation_.cancel();
      // Emptied before the call, because the waiter may start the next animation, as the fold's
      // correction does; left in place, it would be called again by that animateTo().
      if (auto finished = std::exchange(self->animationDone_, {})) finished();
    }
  };
  animation_ = clock_->startTimer(Milliseconds{16}, step, true);
}

void DraggableBottomSheet::notifyExtent() {
  container()
      .read(draggableSheetProvider.notifier())
      ->handleScrollNotification(size_, container(), extents_.min, extents_.max);
}

void DraggableBottomSheet::setSize(double fraction) {
  if (!attached_) return;
  // Callers may overshoot: drags and animations pass raw values and rely on this clamp.
  fraction = std::clamp(fraction, extents_.min, extents_.max);
  const bool changed = fraction != size_;
  size_ = fraction;
  // Below the expanded size the list stands at its top.
  if (size_ < extents_.max) setOffset(0);
  place();
  // The provider hears of real changes only, while place() runs regardless because the limits or
  // the available height may have moved.
  if (changed) notifyExtent();
}

// Measures against the list window of the fully open sheet, since that is where the list scrolls.
// With a maximum of 0.9, 800 available and 200 collapsed the window is 520, so a body of 900 can
// scroll by 380 and one of 500 not at all.
int DraggableBottomSheet::maxListOffset() const {
  const int viewportAtMax = int(std::round(extents_.max * available_ - collapsed_));
  return std::max(0, body_->height() - viewportAtMax);
}

void DraggableBottomSheet::setOffset(int offset) {
  offset = std::clamp(offset, 0, maxListOffset());
  if (offset == offset_) return;
  offset_ = offset;
  body_->move(0, -offset_);
}

// Anchors the sheet to the bottom: at 0.25 of 800 it is 200 high and starts at y 600.
void DraggableBottomSheet::place() {
  const int h = int(std::round(size_ * available_));
  setGeometry(0, int(std::round(available_)) - h, bodyWidth_, h);
  // Called explicitly because Qt sends no resize event when the size stays the same, although
  // collapsed_ may have changed.
  layoutContent();
}

void DraggableBottomSheet::layoutContent() {
  const int c = int(std::round(collapsed_));
  pinned_->setGeometry(0, 0, width(), c);
  indicator_->setGeometry((width() - 30) / 2, 0, 30, int(kConnectionSheetIndicatorHeight));
  header_->setGeometry(
      0, int(kConnectionSheetIndicatorHeight), width(),
      std::max(0, c - int(kConnectionSheetIndicatorHeight + kConnectionSheetBottomExtraPadding)));
  // The list gets what the pinned part leaves, which is nothing at the minimum size.
  viewport_->setGeometry(0, c, width(), std::max(0, height() - c));
  int y = 0;
  caption_->setGeometry(20, y, std::max(0, width() - 40), kCaptionHeight);
  y += kCaptionHeight + kCaptionGap;
  for (NodeListTile* tile : tiles_) {
    tile->setGeometry(0, y, width(), NodeListTile::kHeight);
    y += NodeListTile::kHeight;
  }
  // The height is the sum of the rows, and maxListOffset() depends on it. The current offset is
  // kept, so a new layout does not scroll the list.
  body_->setGeometry(0, -offset_, width(), y);
}

// Replaces the tiles only if the nodes differ, since build() also runs on connection changes that
// leave the list alone. Ids are compared first, in order, then whole nodes; hasList_ tells an
// empty list from none, as both have no ids.
void DraggableBottomSheet::rebuildTiles(const std::vector<NodeModel>* nodes) {
  // Loading or failed: the caption and nothing below it.
  std::vector<std::int64_t> ids;
  if (nodes)
    for (const NodeModel& n : *nodes) ids.push_back(n.id);
  if (ids == shownIds_ && hasList_ == (nodes != nullptr)) {
    if (!nodes) return;
    bool same = tiles_.size() == nodes->size();
    for (std::size_t i = 0; same && i < tiles_.size(); ++i) same = tiles_[i]->node() == (*nodes)[i];
    if (same) return;
  }
  for (NodeListTile* tile : tiles_) delete tile;
  tiles_.clear();
  shownIds_ = ids;
  hasList_ = nodes != nullptr;
  if (nodes) {
    QPointer<DraggableBottomSheet> self(this);
    for (const NodeModel& n : *nodes) {
      auto* tile = new NodeListTile(
          container(), n,
          [self](const NodeModel& node) {
            if (!self) return;
            // Back to the top of the list after the frame, whether or not the switch starts.
            self->afterFrame([self] {
              if (self) self->setOffset(0);
            });
            startTask(
                "draggable_bottom_sheet: container",
                self->container().read(connectionControllerProvider.notifier())->handleNodeListTap(node));
          },
          body_);
      // Qt keeps a child hidden when it is added to a parent that is already visible, so it has to
      // be shown explicitly.
      tile->show();
      tiles_.push_back(tile);
      filterChildren(tile);
    }
  }
  layoutContent();
  // Clamps the old offset again, now that layoutContent() has set the new body height; a shorter
  // list may not reach that far.
  setOffset(offset_);
}

void DraggableBottomSheet::resizeEvent(QResizeEvent*) { layoutContent(); }

void DraggableBottomSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Top corners rounded by 24, square bottom corners.
  const QRectF r = rect();
  QPainterPath path;
  path.moveTo(r.left(), r.bottom() + 1);
  path.lineTo(r.left(), r.top() + 24);
  // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
  // clockwise from the left edge to the top.
  path.arcTo(QRectF(r.left(), r.top(), 48, 48), 180, -90);
  path.lineTo(r.right() + 1 - 24, r.top());
  path.arcTo(QRectF(r.right() + 1 - 48, r.top(), 48, 48), 90, -90);
  path.lineTo(r.right() + 1, r.bottom() + 1);
  path.closeSubpath();
  p.fillPath(path, colorsOf(this).white);
}

// --- Gestures: drags move the sheet first, then the list.

void DraggableBottomSheet::dragBy(double dy) {
  if (!attached_ || available_ <= 0) return;
  // The finger takes over. The waiter is dropped without being called, so that a fold's correction
  // cannot start against the drag.
  animation_.cancel();
  animationDone_ = {};
  // Upwards the sheet grows first and the list gets the rest. At 0.5 of 800 with a maximum of 0.75
  // there is room for 200, so a move of 250 opens the sheet fully and scrolls the list by 50.
  if (dy < 0) {
    double up = -dy;
    const double room = (extents_.max - size_) * available_;
    const double grow = std::min(room, up);
    if (grow > 0) setSize(size_ + grow / available_);
    up -= grow;
    if (up > 0 && size_ >= extents_.max) setOffset(offset_ + int(std::round(up)));
  } else if (dy > 0) {
    // Downwards the order is reversed: with the list at 30, a move of 50 returns it to the top and
    // lowers the sheet by the other 20.
    double down = dy;
    if (offset_ > 0) {
      const double scrolled = std::min<double>(offset_, down);
      setOffset(offset_ - int(std::round(scrolled)));
      down -= scrolled;
    }
    if (down > 0 && offset_ == 0) setSize(size_ - down / available_);
  }
}

// Snaps a sheet left between its limits. Velocity is in pixels per second, positive downwards, and
// a fling beats position. With limits 0.25 and 0.75, a slow release at 0.45 goes to 0.25 as the
// nearer one, while -400 opens it; an exact middle opens too.
void DraggableBottomSheet::endDrag(double velocity) {
  if (!attached_) return;
  if (size_ <= extents_.min || size_ >= extents_.max) return;
  double target;
  if (velocity <= -kFlingVelocity)
    target = extents_.max;
  else if (velocity >= kFlingVelocity)
    target = extents_.min;
  else
    target = (size_ - extents_.min) < (extents_.max - size_) ? extents_.min : extents_.max;
  animateTo(target, kSnap, cubic(0, 0, 0.58, 1));
}

// Records where a possible drag begins. A running animation goes on until dragBy() receives the
// first real movement.
void DraggableBottomSheet::pointerDown(QPointF globalPos) {
  pressAt_ = globalPos;
  lastAt_ = globalPos;
  lastTime_ = clock_->elapsed();
  velocity_ = 0;
  dragging_ = false;
}

// Returns true once the movement belongs to a drag. pressedOn is the widget that took the press,
// or null for a touch.
bool DraggableBottomSheet::pointerMove(QPointF globalPos, QObject* pressedOn) {
  if (!pressAt_) return false;
  if (!dragging_) {
    // Below the platform's drag distance the press may still become a click, so the child keeps
    // it.
    if ((globalPos - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return false;
    dragging_ = true;
    // The press becomes a drag: whatever took it must not act on release.
    if (auto* tile = dynamic_cast<NodeListTile*>(pressedOn))
      tile->cancelPress();
    else if (auto* w = dynamic_cast<QWidget*>(pressedOn); w && w != this) {
      // A release far outside the widget lets a button drop its pressed state without counting as
      // a click.
      QMouseEvent away(QEvent::MouseButtonRelease, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
      // It may travel up to the sheet: that is not the end of the drag.
      cancellingPress_ = true;
      QApplication::sendEvent(w, &away);
      cancellingPress_ = false;
    }
    // The first step covers the whole way from the press, so the distance spent on reaching the
    // threshold is not lost.
    lastAt_ = *pressAt_;
  }
  const Milliseconds now = clock_->elapsed();
  const double dy = globalPos.y() - lastAt_.y();
  // Two moves within one millisecond keep the former velocity, which avoids dividing by zero. A
  // step of 8 px in 16 ms is 500 px/s, enough for a fling.
  if (now > lastTime_) velocity_ = dy * 1000.0 / double((now - lastTime_).count());
  lastTime_ = now;
  lastAt_ = globalPos;
  dragBy(dy);
  return true;
}

// Tells the caller whether a drag ended, so that it can hold back the click or tap.
bool DraggableBottomSheet::pointerUp() {
  const bool dragged = dragging_;
  pressAt_.reset();
  dragging_ = false;
  if (dragged) endDrag(velocity_);
  return dragged;
}

void DraggableBottomSheet::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return e->ignore();
  pointerDown(e->globalPosition());
}

// Passes the sheet itself as the pressed widget, for which pointerMove() sends no cancelling
// release.
void DraggableBottomSheet::mouseMoveEvent(QMouseEvent* e) { pointerMove(e->globalPosition(), this); }

void DraggableBottomSheet::mouseReleaseEvent(QMouseEvent*) {
  if (!cancellingPress_) pointerUp();
}

void DraggableBottomSheet::wheelEvent(QWheelEvent* e) {
  // Half the delta is scrolled, so a usual notch of 120 moves the list by 60. A notch that finds
  // the sheet partly open only opens it; the list scrolls with later ones. A purely horizontal
  // turn has no vertical delta and is ignored.
  const int dy = e->angleDelta().y();
  if (dy == 0 || !attached_) return;
  if (dy < 0) {
    // Towards the end of the list: open the sheet first.
    if (size_ < extents_.max)
      animateTo(extents_.max, kSnap, cubic(0, 0, 0.58, 1));
    else
      setOffset(offset_ + std::abs(dy) / 2);
  } else {
    if (offset_ > 0)
      setOffset(offset_ - dy / 2);
    else if (size_ > extents_.min)
      animateTo(extents_.min, kSnap, cubic(0, 0, 0.58, 1));
  }
}

bool DraggableBottomSheet::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::TouchBegin: {
      auto* t = static_cast<QTouchEvent*>(e);
      if (t->points().isEmpty()) break;
      pointerDown(t->points().first().globalPosition());
      e->accept();
      // Qt sends the updates and the end of a touch to the widget that accepted its beginning.
      return true;
    }
    case QEvent::TouchUpdate: {
      auto* t = static_cast<QTouchEvent*>(e);
      if (!t->points().isEmpty()) pointerMove(t->points().first().globalPosition(), nullptr);
      e->accept();
      return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* t = static_cast<QTouchEvent*>(e);
      // Read before pointerUp(), which clears pressAt_.
      const bool hadPress = pressAt_.has_value();
      const QPointF at = t->points().isEmpty() ? lastAt_ : t->points().first().globalPosition();
      // pointerUp() has to run in every case, so it stands first in the condition. A cancelled
      // touch ends a drag but never becomes a tap.
      if (!pointerUp() && hadPress && e->type() == QEvent::TouchEnd) tapAt(mapFromGlobal(at));
      e->accept();
      return true;
    }
    default:
      break;
  }
  return ConsumerWidget::event(e);
}

// The sheet accepts touches itself, so a tap has to be passed on by hand. The search climbs from
// the innermost child, because the finger may rest on a label inside a tile or button.
void DraggableBottomSheet::tapAt(QPointF localPos) {
  // A touch that did not move: a tap on what lies under it.
  for (QWidget* w = childAt(localPos.toPoint()); w && w != this; w = w->parentWidget()) {
    if (auto* tile = dynamic_cast<NodeListTile*>(w)) return tile->tap();
    if (auto* button = dynamic_cast<QeltButton*>(w)) {
      const QPointF p = button->mapFrom(this, localPos);
      // Events sent this way are not spontaneous, so eventFilter() does not take them for the
      // start of a new gesture.
      QMouseEvent press(QEvent::MouseButtonPress, p, button->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, p, button->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(button, &press);
      QApplication::sendEvent(button, &release);
      return;
    }
  }
}

// May run twice for one widget, as for a tile seen by ChildAdded and again in rebuildTiles(). Qt
// does not install the same filter twice on an object.
void DraggableBottomSheet::filterChildren(QWidget* root) {
  root->installEventFilter(this);
  for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

bool DraggableBottomSheet::eventFilter(QObject* watched, QEvent* e) {
  // The constructor installs the filter on the sheet too, but its own events are already handled
  // by its event handlers.
  if (watched == this) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      // The press is noted but passed on, since it may turn out to be a click on the child.
      if (m->button() == Qt::LeftButton && m->spontaneous()) pointerDown(m->globalPosition());
      return false;
    }
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      if (!(m->buttons() & Qt::LeftButton) || !pressAt_) return false;
      // Once a drag runs, the child sees no more moves; before that it receives them as usual.
      return pointerMove(m->globalPosition(), watched) || dragging_;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressAt_ || !static_cast<QMouseEvent*>(e)->spontaneous()) return false;
      // After a drag the release is withheld from the child, whose press pointerMove() has already
      // cancelled.
      return pointerUp();
    }
    case QEvent::Wheel:
      wheelEvent(static_cast<QWheelEvent*>(e));
      // Stopped here, or an unhandled wheel event would travel up to the sheet and count twice.
      return true;
    case QEvent::ChildAdded: {
      auto* child = static_cast<QChildEvent*>(e)->child();
      // Qt sends this while the child is still being constructed, so widgets it creates later are
      // caught by the filter now placed on it.
      if (child->isWidgetType()) filterChildren(static_cast<QWidget*>(child));
      return false;
    }
    default:
      return false;
  }
}

}  // namespace zorva
