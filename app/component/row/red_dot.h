#pragma once
// The unread dot: an 8 × 8 circle in the alert red. Placements position it.
#include <QWidget>

namespace zorva {

class RedDot : public QWidget {
 public:
  explicit RedDot(QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(8, 8); }

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zorva
