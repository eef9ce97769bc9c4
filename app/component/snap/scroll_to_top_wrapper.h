#pragma once
// A circular scroll-to-top button over a scroll view, shown once the view has
// scrolled more than `showThreshold`; hidden, it takes no pointer.
#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include "platform/ui/scroll_engine.h"

namespace zorva {

class QeltIconButton;

struct ScrollToTopWrapperParams {
  double showThreshold = 350;
  Milliseconds fadeDuration{100};
  QEasingCurve scrollCurve = QEasingCurve::InOutCubic;
  Milliseconds scrollDuration{300};
};

// Lives in the scroll view's widget, 20 from its right and 110 from its bottom.
class ScrollToTopWrapper : public QWidget {
 public:
  ScrollToTopWrapper(QWidget* view, ScrollEngine& engine, ScrollToTopWrapperParams params = {},
                     Clock& clock = Clock::system());
  bool isShown() const { return visible_; }
  double opacity() const { return opacity_; }
  QeltIconButton* button() const { return button_; }
  void scrollToTop();
  void checkVisibility(double offset);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void place();
  void fade();

  QPointer<QWidget> view_;
  ScrollEngine* engine_;
  ScrollToTopWrapperParams p_;
  Clock* clock_;
  QeltIconButton* button_;
  Subscription listener_;
  bool visible_ = false;
  double opacity_ = 0;
  double fadeFrom_ = 0;
  Milliseconds fadeStart_{0};
  Timer fader_;
};

}  // namespace zorva
