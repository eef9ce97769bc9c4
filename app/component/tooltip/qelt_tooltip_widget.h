#pragma once
// A view with a tooltip bubble beside it while `visible` is set. Qt clips
// children to their parents, so the bubble does not live inside the view: it
// lives in the nearest overlay, above the page, and follows the view. It uses
// the configured placement as given: no fallback, no clamping.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "component/tooltip/qelt_tooltip_config.h"
#include "platform/time/clock.h"

namespace zorva {

class TooltipAnimation;
class TooltipBubble;

class QeltTooltipWidget : public QWidget {
 public:
  QeltTooltipWidget(QWidget* child, QString content, bool visible, QeltTooltipConfig config,
                    bool keepContentWhileShown = false, QWidget* parent = nullptr,
                    Clock& clock = Clock::system());
  ~QeltTooltipWidget() override;

  // A new configuration from the parent; only a change of `visible` moves timers.
  void setTooltip(QString content, bool visible, QeltTooltipConfig config);
  bool isShown() const { return shown_; }
  TooltipBubble* bubble() const;
  QWidget* child() const { return child_; }
  // Where the bubble's box is, in this view's coordinates.
  QRectF bubbleRect() const;
  // The anchor and the bubble's point on it, by placement.
  static QPointF anchorFor(QeltTooltipPosition p, QSizeF child);
  static QPointF alignmentOffset(QeltTooltipPosition p, QSizeF bubble);
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void updateVisibility(bool v);
  void showTooltip();
  void hideTooltip();
  void hideWithAnimation();
  void clearTimers();
  void follow();
  const QString& effectiveContent() const;
  const QeltTooltipConfig& effectiveConfig() const;

  QWidget* child_;
  QString content_;
  bool visible_;
  QeltTooltipConfig config_;
  bool keep_;
  Clock* clock_;
  bool shown_ = false;
  QSizeF childSize_;
  std::optional<QString> snapshotContent_;
  std::optional<QeltTooltipConfig> snapshotConfig_;
  QPointer<QWidget> layer_;
  TooltipBubble* bubble_ = nullptr;
  std::unique_ptr<TooltipAnimation> animation_;
  Timer showTimer_, hideTimer_, autoHideTimer_, tracking_;
};

}  // namespace zorva
