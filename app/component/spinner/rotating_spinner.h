#pragma once
// The application's progress spinner: an arc that fades from transparent at
// its tail to full colour at its head, 45° short of a circle, turning once a
// second while spinning. Stopped, it rests at its start angle.
#include <QWidget>
#include <optional>

#include "platform/time/clock.h"

namespace zorva {

class RotatingSpinner : public QWidget {
 public:
  static constexpr Milliseconds kTurn{1000};

  RotatingSpinner(double width, double height, std::optional<QColor> color = std::nullopt,
                  double strokeWidth = 2, bool isSpinning = true, QWidget* parent = nullptr,
                  Clock& clock = Clock::system());
  void setSpinning(bool spinning);
  bool isSpinning() const { return spinning_; }
  // 0..1 of a turn.
  double value() const;
  QColor color() const;
  // The square the arc is drawn on.
  static QRectF arcRect(QSizeF box, double strokeWidth = 2);
  QSize sizeHint() const override { return size_.toSize(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void startTicking();
  QSizeF size_;
  std::optional<QColor> color_;
  double stroke_;
  bool spinning_;
  Clock* clock_;
  Timer ticker_;
  Milliseconds startedAt_{0};
  double startValue_ = 0;
};

}  // namespace zorva
