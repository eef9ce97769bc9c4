#pragma once
// The shimmering placeholder of list pages while their data loads: the
// child's texts are covered by rounded grey bars and a light band sweeps over
// them; the child takes no input. Widgets marked with markExempt() (status
// tags) stay drawn as they are; those marked with markBlock() become one bone.
#include <QWidget>

class QVariantAnimation;

namespace zorva {

class SkeletonEffect : public QWidget {
 public:
  explicit SkeletonEffect(QWidget* child, QWidget* parent = nullptr);

  static void markExempt(QWidget* w);
  static bool isExempt(const QWidget* w);
  // A painted widget (a badge, an avatar) covered by one bone of its size.
  static void markBlock(QWidget* w);
  static bool isBlock(const QWidget* w);
  QWidget* child() const { return child_; }
  // The sweep's place, 0 to 1.
  double phase() const { return phase_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  class Cover;
  QWidget* child_;
  QWidget* cover_;
  QVariantAnimation* sweep_ = nullptr;
  double phase_ = 0;
};

}  // namespace zorva
