#pragma once
// The rows of the rules list, made when they come into view of the scroll
// area around them (and one screen beyond), each at its place in a column of
// fixed-height rows. A row once made stays. Tab and Shift+Tab step from a
// row's button to the neighbouring row's, making it first when it is not yet
// made, so that the keyboard reaches every rule.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QScrollArea;

namespace zorva {

class SplitRulesColumn : public QWidget {
 public:
  // `makeRow(i, parent)` makes row i; `focusTarget(row)` is its button that
  // takes Tab focus, or null.
  SplitRulesColumn(int rowCount, int rowHeight, std::function<QWidget*(int, QWidget*)> makeRow,
                   std::function<QWidget*(QWidget*)> focusTarget, QWidget* parent = nullptr);

  // The scroll area whose viewport decides what is in view.
  void watch(QScrollArea* scroll);

  int rowCount() const { return static_cast<int>(rows_.size()); }
  // Row i when made, else null.
  QWidget* row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void makeRowsInView();
  QWidget* make(int i);
  QWidget* focusTargetOf(int i) const;

  int rowHeight_;
  std::function<QWidget*(int, QWidget*)> makeRow_;
  std::function<QWidget*(QWidget*)> focusTarget_;
  std::vector<QWidget*> rows_;
  QPointer<QScrollArea> scroll_;
};

}  // namespace zorva
