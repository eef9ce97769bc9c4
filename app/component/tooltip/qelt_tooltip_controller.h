#pragma once
// The one tooltip slot of the application. A request waits its show delay
// (the latest wins), then its bubble goes on top of the overlay nearest to the
// requesting view, beside the target, and follows the target every 16 ms; it
// leaves at once when the target goes away or leaves the window, and by its
// 150 ms exit after the auto-hide time. Requests while a bubble shows are
// dropped. The requesting view and the target are held weakly: a request
// whose view is gone when its delay ends is dropped.
#include <QPointer>
#include <QWidget>

#include "component/tooltip/qelt_tooltip_config.h"
#include "platform/time/clock.h"

namespace zorva {

class TooltipOverlay;

class QeltTooltipController {
 public:
  explicit QeltTooltipController(Clock& clock = Clock::system()) : clock_(&clock) {}
  ~QeltTooltipController();
  void show(QWidget* context, QWidget* target, QString text, QeltTooltipConfig config);
  void hideImmediately();
  bool isShowing() const { return showing_; }
  bool isWaiting() const { return showTimer_.isActive(); }
  TooltipOverlay* overlay() const { return entry_; }
  void setClock(Clock& clock) { clock_ = &clock; }

 private:
  void insert(QPointer<QWidget> context, QPointer<QWidget> target, QString text, QeltTooltipConfig config);
  void timedHide();
  void removeOverlay();

  Clock* clock_;
  Timer showTimer_;
  Timer hideTimer_;
  bool showing_ = false;
  QPointer<TooltipOverlay> entry_;
  bool stateReported_ = false;
};

// The overlay layer of one bubble (internal to the controller; visible for tests).
class TooltipOverlay : public QWidget {
 public:
  TooltipOverlay(QWidget* navigator, QPointer<QWidget> target, QString text, QeltTooltipConfig config,
                 Clock& clock, std::function<void()> onHide, std::function<void()> onStateCreated);
  ~TooltipOverlay() override;
  class TooltipBubble* bubble() const {
    return bubble_;
  }
  QeltTooltipPosition actualPosition() const { return actual_; }
  QRectF targetBounds() const;
  void hide(std::function<void()> done);
  void prepareForRemoval();
  int rebuilds() const { return rebuilds_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void firstFrame();
  void check();
  void place();

  QPointer<QWidget> target_;
  QeltTooltipConfig config_;
  Clock* clock_;
  std::function<void()> onHide_;
  std::function<void()> onStateCreated_;
  class TooltipBubble* bubble_;
  std::unique_ptr<class TooltipAnimation> animation_;
  QeltTooltipPosition actual_;
  Timer first_;
  Timer tracking_;
  std::optional<QPointF> lastTarget_;
  bool targetVisible_ = true;
  bool hiding_ = false;
  int rebuilds_ = 0;
};

}  // namespace zorva
