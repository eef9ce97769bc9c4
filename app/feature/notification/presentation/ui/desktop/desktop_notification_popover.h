#pragma once
// The floating notification panel of the desktop layout (420 × 312): title
// and "Mark all as read" link, then a ring while the first list loads, the
// empty state, or the list that loads its next page near the end. A row tap
// marks it read, opens its location and closes the panel.
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <cstddef>
#include <functional>

#include <qcoro/qcorotask.h>

#include "feature/notification/presentation/ui/notification_activation.h"
#include "platform/state/consumer_widget.h"

class QScrollArea;
class QVBoxLayout;

namespace zorva {

namespace ui {
class ZorvaTextButton;
}

struct DesktopNotificationPopoverParams {
  std::function<void()> onClose;
  // The router's push when none.
  NotificationPush push;
};

class DesktopNotificationPopover : public ConsumerWidget {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 312;
  static constexpr double kLoadMoreDistance = 64;
  // Rows are built this many at a time, the next ones when the list is
  // scrolled near its end, so that a long list builds only what is reached.
  static constexpr int kRowsPerStep = 50;

  DesktopNotificationPopover(ProviderContainer& container, DesktopNotificationPopoverParams params,
                             QWidget* parent = nullptr);

  // "loading", "empty" or "list".
  QString bodyCase() const { return bodyCase_; }
  // How many rows are built now.
  int builtRows() const { return static_cast<int>(std::min(rowBudget_, itemCount_)); }
  QScrollArea* list() const { return scroll_; }
  ui::ZorvaTextButton* markAllLink() const { return markAll_; }
  QCoro::Task<> markAllAsRead();
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  void buildRows(const std::vector<NotificationModel>& items, bool loadingMore);
  void onScrolled();
  static QCoro::Task<> runMarkAll(QPointer<DesktopNotificationPopover> popover);

  DesktopNotificationPopoverParams p_;
  QString bodyCase_;
  QWidget* header_;
  QWidget* title_;
  ui::ZorvaTextButton* markAll_;
  QWidget* body_;
  QVBoxLayout* bodyColumn_;
  QScrollArea* scroll_;
  QWidget* rows_;
  QPointer<QWidget> placeholder_;
  QHash<QString, QPointer<QWidget>> rowsByLook_;
  std::size_t rowBudget_ = kRowsPerStep;
  std::size_t itemCount_ = 0;
};

}  // namespace zorva
