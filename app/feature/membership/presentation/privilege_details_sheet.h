#pragma once
// The "Exclusive benefits" sheet: a 60 high bar with the close button and
// the centred title over the scrolling comparison table.
#include <QWidget>

#include "platform/time/clock.h"

namespace zorva {

class ProviderContainer;
class PrivilegeComparisonTable;
class QeltIconButton;
class ScrollView;

class PrivilegeDetailsSheet : public QWidget {
 public:
  explicit PrivilegeDetailsSheet(ProviderContainer& container, QWidget* parent = nullptr,
                                 Clock& clock = Clock::system());
  PrivilegeComparisonTable* table() const { return table_; }
  QeltIconButton* closeButton() const { return close_; }
  ScrollView* scrollView() const { return scroll_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  PrivilegeComparisonTable* table_;
  QeltIconButton* close_;
  ScrollView* scroll_;
};

}  // namespace zorva
