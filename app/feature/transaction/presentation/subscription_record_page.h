#pragma once
// "Order details" of one order: looked up anew at every build (a language
// change builds again), a skeleton while it runs, the detail when found and
// an empty titled page when not. Pull to refresh renews the cached first page
// only.
#include <QPointer>
#include <QString>
#include <cstdint>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltSnapScrollView;
struct TransactionModel;

class SubscriptionRecordPage : public ConsumerWidget {
 public:
  SubscriptionRecordPage(ProviderContainer& container, std::int64_t transactionId, QWidget* parent = nullptr,
                         Clock& clock = Clock::system());

  std::int64_t transactionId() const { return transactionId_; }
  // "skeleton", "detail" or "failed".
  const QString& bodyCase() const { return bodyCase_; }
  QeltSnapScrollView* snap() const { return snap_; }

 protected:
  void build() override;

 private:
  void showForm(const QString& bodyCase, const TransactionModel* transaction);
  QWidget* buildDetail(const TransactionModel& transaction);

  Clock* clock_;
  std::int64_t transactionId_;
  int lookup_ = 0;
  QString bodyCase_;
  QPointer<QeltSnapScrollView> snap_;
};

}  // namespace zorva
