#pragma once
// One order in the order list: date over title on the left, the status badge
// over the amount on the right, a divider under it; a tap opens its detail.
#include <QWidget>
#include <functional>

#include "feature/transaction/data/transaction_model.h"

namespace zorva {

class QeltListItemWarp;
class Translations;

class TransactionListItem : public QWidget {
 public:
  TransactionListItem(const TransactionModel& transaction, const Translations& t, std::function<void()> onTap,
                      QWidget* parent = nullptr);
  QeltListItemWarp* row() const { return row_; }

 private:
  QeltListItemWarp* row_;
};

// The green pill that every order shows, whatever its payment status.
QWidget* transactionStatusBadge(const QString& text, QWidget* parent);

}  // namespace zorva
