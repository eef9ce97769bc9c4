#pragma once
// The notification page: the list under a snap header with "Mark all as
// read", pull-to-refresh and further pages near the end; the skeleton while
// the first list loads, the no-connection state on an error and the empty
// state with a way to support. A list being reloaded stays shown.
#include <QHash>
#include <QPointer>
#include <cstddef>
#include <functional>

#include <qcoro/qcorotask.h>

#include "component/button/qelt_text_button.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "feature/notification/presentation/ui/notification_activation.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

struct NotificationCenterActions {
  std::function<void()> onBack;
  NotificationPush push;
  std::function<void()> onHelpCentre;
};

class NotificationCenter : public ConsumerWidget {
 public:
  static constexpr int kSkeletonRows = 10;
  // Rows are built this many at a time, the next ones when the list nears
  // its end, so that a long list builds only what is reached.
  static constexpr int kRowsPerStep = 50;

  NotificationCenter(ProviderContainer& container, NotificationCenterActions actions,
                     QWidget* parent = nullptr);

  // "skeleton", "error", "empty" or "list".
  QString bodyCase() const { return bodyCase_; }
  // How many rows are built now.
  int builtRows() const { return static_cast<int>(rowBudget_ < itemCount_ ? rowBudget_ : itemCount_); }
  QeltSnapScrollView* scrollView() const { return scroll_; }
  QeltTextButton* markAllButton() const { return markAll_; }
  // The scroll view's paging callback.
  void loadMore();
  // "Mark all as read": the toast of its outcome while the page is shown.
  QCoro::Task<> markAllAsRead();

 protected:
  void build() override;

 private:
  void buildBody(QWidget* body);
  static QCoro::Task<> runMarkAll(QPointer<NotificationCenter> page);

  NotificationCenterActions actions_;
  QString title_;
  QString bodyCase_;
  QPointer<QeltSnapScrollView> scroll_;
  QPointer<QeltTextButton> markAll_;
  QPointer<QWidget> body_;
  QHash<QString, QPointer<QWidget>> rows_;
  std::size_t rowBudget_ = kRowsPerStep;
  std::size_t itemCount_ = 0;
  QPointer<QWidget> state_;
  QString stateKey_;
};

}  // namespace zorva
