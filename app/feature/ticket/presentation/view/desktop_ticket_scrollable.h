#pragma once
// The desktop ticket list's always-scrollable area with a pull to refresh:
// a drag that pulls the content 80 or more past the top runs the refresh
// once released; a spinner (stroke 2.5) shows at the top until it ends.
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

class DesktopTicketScrollable : public QWidget {
 public:
  static constexpr double kRefreshPull = 80;

  DesktopTicketScrollable(std::function<QCoro::Task<>()> onRefresh, QWidget* child, QWidget* parent = nullptr,
                          Clock& clock = Clock::system());
  ~DesktopTicketScrollable() override;

  ScrollEngine& engine();
  bool isRefreshing() const { return refreshing_; }
  RotatingSpinner* spinner() const { return spinner_; }
  // What a pull past the mark runs; nothing while one runs.
  void refresh();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  static QCoro::Task<> runRefresh(QPointer<DesktopTicketScrollable> view, std::function<QCoro::Task<>()> onRefresh);
  void onNotification(const ScrollNotification& n);

  std::function<QCoro::Task<>()> onRefresh_;
  ScrollView* scroll_;
  RotatingSpinner* spinner_;
  Subscription notifications_;
  double deepestPull_ = 0;
  bool refreshing_ = false;
};

}  // namespace zorva
