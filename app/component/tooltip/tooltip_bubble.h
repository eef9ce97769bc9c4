#pragma once
// The dark bubble with white text and an arrow that both tooltips draw. The
// widget is larger than the box by a margin on every side, so the arrow and
// the shadow can stand outside it.
#include <QWidget>

#include "component/tooltip/qelt_tooltip_config.h"
#include "component/tooltip/tooltip_geometry.h"

namespace zorva {

struct TooltipBubbleLook {
  QColor fill;
  QColor arrow;
  double shadowBlur = 8;
  QPointF shadowOffset{0, 4};
  bool squareArrowBox = false;  // the embedded variant: 23 × 18 for every direction
};

class TooltipBubble : public QWidget {
 public:
  static constexpr int kMargin = 16;
  TooltipBubble(QString text, QeltTooltipConfig config, TooltipBubbleLook look, QWidget* parent = nullptr);
  void setContent(const QString& text, const QeltTooltipConfig& config);
  void setPosition(QeltTooltipPosition p);
  // The box's size (what placement measures; the arrow does not count).
  QSizeF boxSize() const { return box_; }
  // Places the box's top-left at `at` in the parent's coordinates.
  void placeBox(QPointF at);
  QPointF boxTopLeft() const { return QPointF(pos()) + QPointF(kMargin, kMargin); }
  void setAnimation(double opacity, double scale);
  double opacity() const { return opacity_; }
  double scale() const { return scale_; }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void measure();
  QString text_;
  QeltTooltipConfig config_;
  TooltipBubbleLook look_;
  QeltTooltipPosition position_;
  QSizeF box_;
  double opacity_ = 0;
  double scale_ = 0.8;
};

}  // namespace zorva
