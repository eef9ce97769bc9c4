#pragma once
// The first line of every reward overlay. A title that needs two lines
// breaks at the narrowest width that keeps it on two, so the lines come out
// about even instead of leaving one word alone below.
#include <QLabel>

namespace zorva {

class RewardOverlayTitle : public QLabel {
 public:
  RewardOverlayTitle(const QString& text, const QFont& font, QWidget* parent = nullptr);

  // The width within `width` at which `text` wraps into as few lines as it
  // does at `width` itself, but no wider than those lines need.
  static int balancedWidth(const QFontMetrics& metrics, const QString& text, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zorva
