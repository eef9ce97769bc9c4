#pragma once
// "My orders": the user's orders, newest (the controller's last) first, under
// a snap header; pull to refresh, further pages near the end. Loading shows
// the skeleton, a failed table the no-connection state, no orders the empty
// state that leads to the membership centre.
#include <QPointer>
#include <QString>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltSnapScrollView;
struct TransactionModel;

class SubscriptionRecordsPage : public ConsumerWidget {
 public:
  static constexpr int kSkeletonRows = 10;

  explicit SubscriptionRecordsPage(ProviderContainer& container, QWidget* parent = nullptr,
                                   Clock& clock = Clock::system());

  // "skeleton", "error", "empty" or "list".
  const QString& bodyCase() const { return bodyCase_; }
  QeltSnapScrollView* snap() const { return snap_; }
  // The snap view's load-more action.
  void loadMore();

 protected:
  void build() override;

 private:
  QWidget* buildContent(const std::vector<TransactionModel>& list, bool loadingMore, bool interactive);

  Clock* clock_;
  QeltSnapScrollView* snap_ = nullptr;
  QWidget* holder_ = nullptr;
  QPointer<QWidget> body_;
  QString bodyCase_;
};

}  // namespace zorva
