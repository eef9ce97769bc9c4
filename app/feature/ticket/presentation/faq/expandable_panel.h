#pragma once
// One FAQ question: the title with an arrow, and below it the answer, shown
// while expanded. The whole panel is one tap target (and Space/Enter with
// the focus); a press that lasts more than 5 ms fades in a highlight.
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace zorva {

class ExpandablePanel : public QWidget {
 public:
  static constexpr int kPressDelayMs = 5;
  static constexpr int kAnimationMs = 200;

  ExpandablePanel(const QString& title, QWidget* content, QWidget* parent = nullptr);

  bool isExpanded() const { return expanded_; }
  void toggle();
  double pressValue() const { return press_.currentValue().toDouble(); }
  // Turns of the arrow: 0 expanded, -0.5 collapsed.
  double arrowTurns() const { return turns_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void release();
  void updateAccessibleState();
  void growOrShrink();

  bool expanded_ = false;
  double turns_ = -0.5;
  QWidget* content_;
  QWidget* arrowView_ = nullptr;
  QTimer pressDelay_;
  QVariantAnimation press_;
  QVariantAnimation arrow_;
  QVariantAnimation fade_;
};

}  // namespace zorva
