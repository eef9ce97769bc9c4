/*
 * Wraps a child view and keeps a tooltip bubble beside it. A change of the visible flag starts the
 * show or the hide timer; the show timer builds a layer with the bubble in the nearest overlay and
 * starts the entrance, and the hide timer plays it back and then takes the layer out. While the
 * bubble exists, a repeating timer calls follow(), which turns bubbleRect() into layer
 * coordinates. With keep_ set, the content and configuration copied at the show stay in use until
 * the exit has ended.
 */
#include "component/tooltip/qelt_tooltip_widget.h"

#include <QVBoxLayout>

#include "component/tooltip/tooltip_animation.h"
#include "component/tooltip/tooltip_bubble.h"
#include "core/theme/theme_accessor.h"
#include "platform/ui/overlay_host.h"

namespace zorva {

using P = QeltTooltipPosition;

// The gap is added only on the axis that leads away from the child: a child of 100 by 40 with
// topCenter gives (50, -g), and with rightBottom (100 + g, 40).
QPointF QeltTooltipWidget::anchorFor(P p, QSizeF c) {
  const double w = c.width(), h = c.height(), g = tooltip::kGap;
  switch (p) {
    case P::topLeft:
      return {0, -g};
    case P::topCenter:
      return {w / 2, -g};
    case P::topRight:
      return {w, -g};
    case P::leftTop:
      return {-g, 0};
    case P::leftCenter:
      return {-g, h / 2};
    case P::leftBottom:
      return {-g, h};
    case P::rightTop:
      return {w + g, 0};
    case P::rightCenter:
      return {w + g, h / 2};
    case P::rightBottom:
      return {w + g, h};
    case P::bottomLeft:
      return {0, h + g};
    case P::bottomCenter:
      return {w / 2, h + g};
    case P::bottomRight:
      return {w, h + g};
  }
  return {};
}

// Added to the anchor, this gives the bubble's top left corner. For topCenter a bubble of 80 by 30
// gives (-40, -30), so the middle of its bottom edge lands on the anchor.
QPointF QeltTooltipWidget::alignmentOffset(P p, QSizeF b) {
  // The point of the bubble that sits on the anchor.
  double fx = 0, fy = 0;
  switch (p) {
    case P::topLeft:
      fx = 0, fy = 1;
      break;
    case P::topCenter:
      fx = 0.5, fy = 1;
      break;
    case P::topRight:
      fx = 1, fy = 1;
      break;
    case P::leftTop:
      fx = 1, fy = 0;
      break;
    case P::leftCenter:
      fx = 1, fy = 0.5;
      break;
    case P::leftBottom:
      fx = 1, fy = 1;
      break;
    case P::rightTop:
      fx = 0, fy = 0;
      break;
    case P::rightCenter:
      fx = 0, fy = 0.5;
      break;
    case P::rightBottom:
      fx = 0, fy = 1;
      break;
    case P::bottomLeft:
      fx = 0, fy = 0;
      break;
    case P::bottomCenter:
      fx = 0.5, fy = 0;
      break;
    case P::bottomRight:
      fx = 1, fy = 0;
      break;
  }
  return {-fx * b.width(), -fy * b.height()};
}

// A null child is replaced by an empty QWidget, so the other methods use child_ without a check. A
// tooltip that starts visible still waits its show delay.
QeltTooltipWidget::QeltTooltipWidget(QWidget* child, QString content, bool visible, QeltTooltipConfig config,
                                     bool keepContentWhileShown, QWidget* parent, Clock& clock)
    : QWidget(parent),
      child_(child ? child : new QWidget()),
      content_(std::move(content)),
      visible_(visible),
      config_(config),
      keep_(keepContentWhileShown),
      clock_(&clock) {
  setObjectName("qelt_tooltip_widget");
  child_->setParent(this);
  animation_ = std::make_unique<TooltipAnimation>(*clock_, Milliseconds(200), Milliseconds(200), [this] {
    // The animation also runs when no overlay was found and there is no bubble to update.
    if (bubble_) bubble_->setAnimation(animation_->opacity(), animation_->scale());
  });
  updateVisibility(visible_);
}

// The layer hangs in the overlay and not under this view, so Qt does not delete it with the view;
// the bubble goes with it as its child. The timers and the animation stop first because their
// callbacks use this object.
QeltTooltipWidget::~QeltTooltipWidget() {
  clearTimers();
  tracking_.cancel();
  animation_->stop();
  delete layer_;
}

TooltipBubble* QeltTooltipWidget::bubble() const { return bubble_; }

QSize QeltTooltipWidget::sizeHint() const { return child_->sizeHint(); }

void QeltTooltipWidget::resizeEvent(QResizeEvent*) { child_->setGeometry(rect()); }

const QString& QeltTooltipWidget::effectiveContent() const {
  return keep_ && snapshotContent_ ? *snapshotContent_ : content_;
}

const QeltTooltipConfig& QeltTooltipWidget::effectiveConfig() const {
  return keep_ && snapshotConfig_ ? *snapshotConfig_ : config_;
}

void QeltTooltipWidget::setTooltip(QString content, bool visible, QeltTooltipConfig config) {
  const bool was = visible_;
  content_ = std::move(content);
  config_ = config;
  visible_ = visible;
  if (bubble_) {
    // With keep_ set the effective values are the snapshot, so a bubble on screen keeps its text
    // while content_ already holds the new one.
    bubble_->setContent(effectiveContent(), effectiveConfig());
    bubble_->setPosition(effectiveConfig().position);
    follow();
  }
  if (was != visible) updateVisibility(visible);
}

void QeltTooltipWidget::updateVisibility(bool v) {
  if (v && !shown_)
    showTooltip();
  else if (!v && shown_)
    hideTooltip();
}

void QeltTooltipWidget::clearTimers() {
  showTimer_.cancel();
  hideTimer_.cancel();
  autoHideTimer_.cancel();
}

void QeltTooltipWidget::showTooltip() {
  clearTimers();
  // The timers belong to this view: once it is gone, none of them fires.
  showTimer_ = clock_->startTimer(Milliseconds(std::max(0, config_.showDelay)), [this] {
    // Turning the tooltip off during the delay does not cancel this timer, since updateVisibility
    // does nothing while shown_ is false; the flag is therefore read again here.
    if (!visible_ || shown_) return;
    // The snapshot must be settled before the bubble is built, because effectiveContent and
    // effectiveConfig read it.
    if (keep_) {
      snapshotContent_ = content_;
      snapshotConfig_ = config_;
    } else {
      snapshotContent_.reset();
      snapshotConfig_.reset();
    }
    childSize_ = QSizeF(child_->size());
    // Set even if no overlay is found below, so that the hide path still runs and resets the
    // state.
    shown_ = true;
    OverlayHost* host = OverlayHost::nearest(this);
    if (host && host->navigator()) {
      auto* layer = new QWidget();
      layer->setObjectName("qelt_tooltip_widget.layer");
      layer->setAttribute(Qt::WA_TransparentForMouseEvents);
      host->insert(layer, {OverlayTier::top, OverlayHits::none});
      layer_ = layer;
      const auto& c = colorsOf(this);
      bubble_ = new TooltipBubble(effectiveContent(), effectiveConfig(),
                                  {c.textPrimary, c.textPrimary, 4, QPointF(0, 0), true}, layer);
      bubble_->show();
      follow();
      tracking_ = clock_->startTimer(
          Milliseconds(16), [this] { follow(); }, true);
    }
    animation_->forward();
    // The auto-hide goes through hideTooltip, so hideDelay comes on top: 2000 ms with a hideDelay
    // of 300 starts the exit after 2300 ms.
    if (auto hideAfter = config_.autoHideDuration)
      autoHideTimer_ = clock_->startTimer(Milliseconds(*hideAfter), [this] { hideTooltip(); });
  });
}

void QeltTooltipWidget::hideTooltip() {
  clearTimers();
  hideTimer_ = clock_->startTimer(Milliseconds(std::max(0, config_.hideDelay)), [this] {
    if (shown_) hideWithAnimation();
  });
}

void QeltTooltipWidget::hideWithAnimation() {
  // The state is cleared only when the exit ends, so the bubble keeps its snapshot and goes on
  // following the view while it fades.
  animation_->reverse([this] {
    shown_ = false;
    snapshotContent_.reset();
    snapshotConfig_.reset();
    tracking_.cancel();
    // A plain pointer to a child of the layer, so it is dropped before the layer goes.
    bubble_ = nullptr;
    if (layer_) {
      if (OverlayHost* host = OverlayHost::of(layer_->parentWidget()))
        host->remove(layer_);
      else
        layer_->deleteLater();
    }
    layer_ = nullptr;
  });
}

QRectF QeltTooltipWidget::bubbleRect() const {
  if (!bubble_) return {};
  const auto& cfg = effectiveConfig();
  const QSizeF b = bubble_->boxSize();
  // An empty child size puts the anchor at the view's origin, without the gap or the configured
  // offset.
  const QPointF anchor =
      childSize_.isEmpty() ? QPointF(0, 0) : anchorFor(cfg.position, childSize_) + cfg.offset;
  return QRectF(anchor + alignmentOffset(cfg.position, b), b);
}

void QeltTooltipWidget::follow() {
  if (!bubble_ || !layer_) return;
  // The child's anchor is kept from the show; only its place on screen moves.
  const QRectF r = bubbleRect();
  // The view's origin in the layer's coordinates, found through the window both are mapped to: a
  // view at (200, 300) and a layer at (0, 40) give (200, 260).
  const QPoint origin = mapTo(window(), QPoint(0, 0)) - layer_->mapTo(window(), QPoint(0, 0));
  bubble_->placeBox(r.topLeft() + QPointF(origin));
  // The bubble is no child of this view, so it does not disappear with it unless told to.
  bubble_->setVisible(isVisible());
}

}  // namespace zorva
