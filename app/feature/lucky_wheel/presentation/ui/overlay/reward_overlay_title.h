#pragma once
// The first line of every reward overlay. A title that needs two lines
// breaks at the narrowest width that keeps it on two, so the lines come out
// about even instead of leaving one word alone below.
#include <QLabel>

namespace zorva {

class RewardOverlayTitle : public QLabel {
 public:
  RewardOverlayTitle(const QString& text, const QFont& font, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorva
