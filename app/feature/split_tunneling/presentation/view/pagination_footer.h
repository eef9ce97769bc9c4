#pragma once

#include <QString>
#include <QWidget>

namespace zorva {

// The foot of a rules list: the records summary on the left and a pager on
// the right (left chevron, a box showing "1", right chevron). The list
// always holds every rule, so there is one page and the pager is inert.
class PaginationFooter : public QWidget {
 public:
  // `summaryName` is the summary label's object name.
  PaginationFooter(const QString& summary, const char* summaryName, QWidget* parent = nullptr);
};

}  // namespace zorva
