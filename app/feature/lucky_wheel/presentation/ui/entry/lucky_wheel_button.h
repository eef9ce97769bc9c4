#pragma once
// The lucky-wheel entry of the narrow home stack: a round button holding the
// wheel in small (its sectors turning slowly on the button's one animation
// clock, the coin hub and the pointer still); a tap, Enter or Space opens the
// lucky wheel.
#include <QPixmap>
#include <QWidget>

#include "platform/state/consumer_widget.h"

class QVariantAnimation;

namespace zorva {

class LuckyWheelButton : public ConsumerWidget {
 public:
  explicit LuckyWheelButton(ProviderContainer& container, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // The clock runs only while the button can be seen.
  bool isTurning() const;

 protected:
  void build() override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The wheel turns only while it can be seen.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void open();

  QVariantAnimation* clock_;
  QPixmap disc_;
};

}  // namespace zorva
