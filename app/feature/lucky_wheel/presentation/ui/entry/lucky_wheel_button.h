#pragma once
// The lucky-wheel entry of the narrow home stack: a round button whose wheel
// turns slowly on its own animation clock; a tap opens the lucky wheel.
#include <QWidget>

#include "platform/state/consumer_widget.h"

class QVariantAnimation;

namespace zorva {

class LuckyWheelButton : public ConsumerWidget {
 public:
  explicit LuckyWheelButton(ProviderContainer& container, QWidget* parent = nullptr);

  QSize sizeHint() const override;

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
};

}  // namespace zorva
