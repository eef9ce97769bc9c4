#pragma once
// Qt delivers no press outside a widget's rectangle, so a control smaller
// than the minimum touch area gets a transparent proxy behind it, in its
// parent, covering the missing width and height around it. A press on the
// proxy reaches the control as if made on its nearest edge.
#include <QPointer>
#include <QWidget>
#include <optional>

namespace zorva {

class ExpandedHitArea : public QWidget {
 public:
  static constexpr QSizeF kMinimum{44, 44};

  explicit ExpandedHitArea(QWidget* target, QSizeF minimum = kMinimum);

  // The area (in the control's coordinates) that takes presses.
  static QRectF area(QSizeF size, QSizeF minimum = kMinimum);
  // Where a press at p (control coordinates) lands on the control; none
  // outside the area.
  static std::optional<QPointF> hitPoint(QSizeF size, QPointF p, QSizeF minimum = kMinimum);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void follow();
  void forward(QMouseEvent* e, bool clampInside);

  QPointer<QWidget> target_;
  QSizeF minimum_;
};

}  // namespace zorva
