#pragma once
// The body of most secondary pages: a list under a pinned header that shows
// the title large at the top and collapses into a 44 bar (back button, small
// title, action) as the list scrolls. A scroll that slows or ends with the
// offset inside (0, 55) snaps to 0 or 55; a pull of 100 or more past the top
// runs the refresh; near the end the paging callback fires; a scroll-to-top
// button shows past 350.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "platform/ui/scroll_engine.h"

namespace zorva {

class QeltIconButton;
class RotatingSpinner;
class ScrollToTopWrapper;

struct QeltSnapScrollViewParams {
  QString title;
  QList<QWidget*> children;  // owned
  std::optional<double> expandedHeight;
  std::function<void()> onBack;
  bool collapsibleTitle = true;
  std::function<void(bool)> onScrollingChanged;
  std::function<QCoro::Task<>()> onRefresh;
  std::function<void()> onLoadMore;
  QList<QWidget*> extraSections;  // owned
  QWidget* action = nullptr;      // owned
};

class QeltSnapScrollView : public QWidget, public PresLogger<QeltSnapScrollView> {
 public:
  static constexpr double kCollapsedExtent = 44;
  static constexpr double kSnapBand = 55;
  static constexpr double kRefreshTriggerPullDistance = 100;
  static constexpr double kRefreshIndicatorExtent = 60;
  static constexpr Milliseconds kSnapGate{150};
  static constexpr Milliseconds kSnapDuration{180};
  static constexpr double kLoadMoreZone = 200;

  explicit QeltSnapScrollView(QeltSnapScrollViewParams params, QWidget* parent = nullptr,
                              Clock& clock = Clock::system());
  ~QeltSnapScrollView() override;

  ScrollEngine& engine() { return *engine_; }
  QWidget* list() const { return list_; }
  ScrollToTopWrapper* scrollToTop() const { return toTop_; }
  QeltIconButton* backButton() const { return back_; }
  RotatingSpinner* refreshIndicator() const { return spinner_; }

  // Header geometry and drawing values, as of now.
  double expandedExtent() const { return expandedExtent_; }
  double refreshExtent() const;
  double maxExtent() const { return expandedExtent_ + refreshExtent(); }
  double shrinkOffset() const;
  double progress() const;
  double largeTitleOpacity() const;
  double smallTitleOpacity() const;
  bool indicatorShown() const;
  double indicatorOpacity() const;
  double velocity() const { return velocity_; }
  double indicatorPull() const { return indicatorPull_; }
  double headerPull() const { return headerPull_; }
  bool isRefreshing() const { return refreshing_; }
  bool isSnapping() const { return snapping_; }
  bool isUserDragging() const { return userDragging_; }
  double maxPull() const { return maxPull_; }

  // The steps of the behaviour, for the engine's notifications.
  void handleScrollSnap(double velocity);

 protected:
  void resizeEvent(QResizeEvent*) override;
  // Content that grows or shrinks (an opened panel) is measured again.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent*) override;

 private:
  class Header;
  friend class Header;
  void relayout();
  void place();
  void measureTitle();
  void onPosition();
  void onNotification(const ScrollNotification& n);
  void setUserDragging(bool dragging);
  void triggerRefreshIfNeeded();
  static QCoro::Task<> runRefresh(QPointer<QeltSnapScrollView> view,
                                  std::function<QCoro::Task<>()> onRefresh);

  QeltSnapScrollViewParams p_;
  Clock* clock_;
  ScrollEngine* engine_;
  QWidget* list_;
  Header* header_;
  QeltIconButton* back_ = nullptr;
  RotatingSpinner* spinner_ = nullptr;
  ScrollToTopWrapper* toTop_;
  std::vector<Subscription> subscriptions_;

  double expandedExtent_ = 88;
  double lastOffset_ = 0;
  Milliseconds lastSampleTime_{0};
  double velocity_ = 0;
  double indicatorPull_ = 0;
  double headerPull_ = 0;
  double headerProgress_ = 0;
  double maxPull_ = 0;
  bool userDragging_ = false;
  bool refreshing_ = false;
  bool snapping_ = false;
  std::optional<Milliseconds> lastSnapTime_;
  Timer snapStart_;
};

}  // namespace zorva
