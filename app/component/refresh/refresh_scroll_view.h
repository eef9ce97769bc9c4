#pragma once
// An always-scrollable area with a pull to refresh, as the desktop lists
// have it: a drag that pulls the content 80 or more past the top runs the
// refresh once released, and a spinner shows at the top until it ends (also
// when it fails).
#include <QPointer>
#include <QWidget>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/stream/subscription.h"
#include "platform/time/clock.h"
#include "platform/ui/scroll_engine.h"

namespace zorva {

class RotatingSpinner;
class ScrollView;

class RefreshScrollView : public QWidget {
 public:
  static constexpr double kRefreshPull = 80;

  explicit RefreshScrollView(std::function<QCoro::Task<>()> onRefresh, QWidget* parent = nullptr,
                             Clock& clock = Clock::system(), double indicatorStroke = 2);
  ~RefreshScrollView() override;

  // Takes ownership; replaces the previous content, keeping the offset.
  void setContent(QWidget* content);
  QWidget* content() const;
  ScrollEngine& engine();
  bool isRefreshing() const { return refreshing_; }
  RotatingSpinner* spinner() const { return spinner_; }
  // Runs the refresh as a pull does; nothing while one runs.
  void refresh();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  static QCoro::Task<> runRefresh(QPointer<RefreshScrollView> view,
                                  std::function<QCoro::Task<>()> onRefresh);
  void onNotification(const ScrollNotification& n);
  void placeSpinner();

  std::function<QCoro::Task<>()> onRefresh_;
  ScrollView* scroll_;
  RotatingSpinner* spinner_;
  Subscription notifications_;
  double deepestPull_ = 0;
  bool refreshing_ = false;
};

}  // namespace zorva
