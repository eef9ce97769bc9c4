#pragma once
// What Pro and Premium offer, row by row: a header row, then one row per
// privilege with a check mark or a short value per line, and the section
// headings with empty line cells. Follows the locale.
#include <QString>
#include <vector>

#include "core/model/privilege_items.h"
#include "platform/state/consumer_widget.h"

class QGridLayout;

namespace zorva {

class PrivilegeComparisonTable : public ConsumerWidget {
 public:
  explicit PrivilegeComparisonTable(ProviderContainer& container, QWidget* parent = nullptr);

  // Rows after the header, as shown.
  int itemCount() const { return static_cast<int>(items_.size()); }
  // A cell's text ("" for an empty cell, "✓" for a check mark); row 0 is
  // the header.
  QString cellText(int row, int column) const;

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;

 private:
  QGridLayout* grid_ = nullptr;
  std::vector<PrivilegeItem> items_;
  std::vector<QWidget*> rowStarts_;
};

}  // namespace zorva
