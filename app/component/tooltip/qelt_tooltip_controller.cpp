/*
 * Takes a request from its delay to its removal: show() starts a timer, insert() puts a
 * TooltipOverlay into the host, and the overlay places its bubble, starts the entrance on a
 * zero-delay timer and then polls its target. Control returns to the controller through two
 * callbacks. One asks for removal at once; the other sets stateReported_, which decides whether
 * the auto-hide plays the exit or takes the overlay out directly.
 */
#include "component/tooltip/qelt_tooltip_controller.h"

#include <cmath>

#include "component/tooltip/tooltip_animation.h"
#include "component/tooltip/tooltip_bubble.h"
#include "core/theme/theme_accessor.h"
#include "platform/ui/overlay_host.h"

namespace zorva {

QeltTooltipController::~QeltTooltipController() { hideImmediately(); }

void QeltTooltipController::show(QWidget* context, QWidget* target, QString text, QeltTooltipConfig config) {
  if (showing_) return;  // dropped, not queued
  QPointer<QWidget> ctx(context), tgt(target);
  showTimer_ = clock_->startTimer(Milliseconds(std::max(0, config.showDelay)),
                                  [this, ctx, tgt, text = std::move(text), config] {
                                    if (!showing_) insert(ctx, tgt, text, config);
                                  });
}

void QeltTooltipController::insert(QPointer<QWidget> context, QPointer<QWidget> target, QString text,
                                   QeltTooltipConfig config) {
  if (entry_) return;
  // The requesting view is gone: there is no overlay to look up from it.
  if (!context) return;
  OverlayHost* host = OverlayHost::nearest(context);
  // Returning before showing_ is set leaves the slot free, so a request that finds no host does
  // not block the next one.
  if (!host || !host->navigator()) return;
  stateReported_ = false;
  entry_ = new TooltipOverlay(
      host->navigator(), target, std::move(text), config, *clock_, [this] { hideImmediately(); },
      [this] { stateReported_ = true; });
  host->insert(entry_, {OverlayTier::top, OverlayHits::none});
  showing_ = true;
  if (config.autoHideDuration)
    hideTimer_ = clock_->startTimer(Milliseconds(*config.autoHideDuration), [this] { timedHide(); });
}

void QeltTooltipController::removeOverlay() {
  if (entry_) {
    // Tracking starts in firstFrame right after the report, so without a report there is no
    // tracking timer to stop.
    if (stateReported_) entry_->prepareForRemoval();
    if (OverlayHost* host = OverlayHost::of(entry_->parentWidget()))
      host->remove(entry_);
    else
      entry_->deleteLater();
  }
  entry_ = nullptr;
  showing_ = false;
}

// Until the overlay has reported its first frame the entrance has not begun, so there is nothing
// to play back and it is removed without an exit.
void QeltTooltipController::timedHide() {
  hideTimer_.cancel();
  if (entry_ && stateReported_) {
    // The weak copy ties the end of the exit to this overlay: if the slot has been emptied or
    // filled again by then, the callback does nothing.
    QPointer<TooltipOverlay> hiding = entry_;
    entry_->hide([this, hiding] {
      // hideImmediately may have taken it meanwhile.
      if (entry_ && entry_ == hiding) {
        removeOverlay();
        stateReported_ = false;
      }
    });
  } else if (entry_) {
    removeOverlay();
  }
}

void QeltTooltipController::hideImmediately() {
  // Both timers are cancelled ahead of the entry_ check, so a request still waiting for its delay
  // is dropped too, although it has no overlay yet.
  showTimer_.cancel();
  hideTimer_.cancel();
  if (!entry_) return;
  removeOverlay();
  stateReported_ = false;
}

TooltipOverlay::TooltipOverlay(QWidget* navigator, QPointer<QWidget> target, QString text,
                               QeltTooltipConfig config, Clock& clock, std::function<void()> onHide,
                               std::function<void()> onStateCreated)
    : QWidget(navigator),
      target_(target),
      config_(config),
      clock_(&clock),
      onHide_(std::move(onHide)),
      onStateCreated_(std::move(onStateCreated)),
      actual_(config.position) {
  setObjectName("qelt_tooltip.overlay");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  const auto& c = colorsOf(navigator);
  bubble_ =
      new TooltipBubble(text, config, {ui::argb(0xFF1E1C23), c.textPrimary, 8, QPointF(0, 4), false}, this);
  animation_ = std::make_unique<TooltipAnimation>(*clock_, Milliseconds(200), Milliseconds(150), [this] {
    bubble_->setAnimation(animation_->opacity(), animation_->scale());
  });
  place();
  // After the first frame: the entrance, the report to the controller, tracking.
  first_ = clock_->startTimer(Milliseconds(0), [this] { firstFrame(); });
}

// Both timer callbacks capture this, so they must not outlive the overlay.
TooltipOverlay::~TooltipOverlay() {
  tracking_.cancel();
  first_.cancel();
}

void TooltipOverlay::firstFrame() {
  animation_->forward();
  if (auto cb = onStateCreated_) cb();
  tracking_ = clock_->startTimer(
      Milliseconds(16), [this] { check(); }, true);
}

// Maps the target and the parent into the target's window and subtracts, which gives the target in
// the parent's coordinates: a target at (120, 80) and a parent at (0, 30) give (120, 50). A target
// that is gone or hidden gives an empty rectangle, which check() and place() read as no target.
QRectF TooltipOverlay::targetBounds() const {
  if (!target_ || !target_->isVisible() || !parentWidget()) return {};
  const QPoint at = target_->mapTo(target_->window(), QPoint(0, 0)) -
                    parentWidget()->mapTo(target_->window(), QPoint(0, 0));
  return QRectF(QPointF(at), QSizeF(target_->size()));
}

void TooltipOverlay::check() {
  const QRectF t = targetBounds();
  // Copies: the callback removes this overlay.
  if (t.size().isEmpty() && targetVisible_) {
    // Cleared before the call so that a later tick does not ask again; the return keeps the rest
    // of the tick from working on an overlay that is being removed.
    targetVisible_ = false;
    if (auto cb = onHide_) cb();
    return;
  }
  const bool in = tooltip::inViewport(t, size());
  if (!in && targetVisible_) {
    targetVisible_ = false;
    if (auto cb = onHide_) cb();
    return;
  }
  if (in && !targetVisible_) targetVisible_ = true;
  if (lastTarget_ && (std::abs(t.x() - lastTarget_->x()) > 1 || std::abs(t.y() - lastTarget_->y()) > 1))
    place();
  lastTarget_ = t.topLeft();
}

void TooltipOverlay::place() {
  ++rebuilds_;
  const QRectF t = targetBounds();
  if (t.size().isEmpty()) {
    bubble_->hide();
    return;
  }
  bubble_->show();
  // Chosen afresh from the configured placement each time, so an earlier choice does not stick.
  // The arrow and the box both use the result and therefore agree on the side.
  actual_ = tooltip::smartPosition(config_.position, t, bubble_->boxSize(), size());
  bubble_->setPosition(actual_);
  bubble_->placeBox(tooltip::finalPosition(actual_, t, bubble_->boxSize(), size(), config_.offset));
}

void TooltipOverlay::resizeEvent(QResizeEvent*) { place(); }

void TooltipOverlay::hide(std::function<void()> done) {
  // A second call during the exit completes its own callback at once and leaves the running exit
  // and its callback alone.
  if (hiding_) {
    if (done) done();
    return;
  }
  hiding_ = true;
  animation_->reverse(std::move(done));
}

void TooltipOverlay::prepareForRemoval() { tracking_.cancel(); }

}  // namespace zorva
