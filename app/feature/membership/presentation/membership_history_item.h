#pragma once
// One membership history entry: the group's icon in its box, the title, and
// the date with "Details" for a purchased plan that has its order.
#include <QColor>
#include <QString>
#include <QWidget>

#include "core/asset/asset_refs.h"
#include "feature/membership/data/membership_balance_change_model.h"

namespace zorva {

class QeltTextButton;
class Translations;

// The entry's group icon (sign-up bonus, rewards and standard adjustments,
// everything else).
SvgGenImage membershipEntryIcon(MembershipTypeName type);
// A purchased plan: the only types whose entries link to an order.
bool isPurchasedMembershipType(MembershipTypeName type);
// The circle behind a history entry's icon, by the entry's group.
QColor historyIconBackground(MembershipTypeName type);

// The history title of an entry in the given translations.
QString membershipEntryTitle(const Translations& t, MembershipTypeName type);

class MembershipHistoryItem : public QWidget {
 public:
  // A skeleton item draws a circle in place of the icon box.
  MembershipHistoryItem(const MembershipBalanceChangeModel& entry, const Translations& t, QWidget* parent = nullptr,
                        bool skeleton = false);
  QeltTextButton* detailsButton() const { return details_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QeltTextButton* details_ = nullptr;
};

}  // namespace zorva
