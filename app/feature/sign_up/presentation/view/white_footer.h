#pragma once

#include <QVBoxLayout>
#include <QWidget>

namespace zorva {

// The white band at the foot of the narrow sign-up pages: it spans the page
// edge to edge, holds the page's buttons one above the other with the page's
// side margins, and hides the background's pictures behind them on a short
// window.
class WhiteFooter : public QWidget {
 public:
  explicit WhiteFooter(QWidget* parent = nullptr);
  // Adds a button (or any row) below the ones already there.
  void addRow(QWidget* row);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QVBoxLayout* layout_;
};

}  // namespace zorva
