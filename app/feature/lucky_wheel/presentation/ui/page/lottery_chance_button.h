#pragma once
// "Get entries": a white pill with the star badge that opens the extra-chances
// sheet; it takes no input while a spin or a flight runs.
#include "platform/state/consumer_widget.h"

namespace zorva {

class LotteryChanceButton : public ConsumerWidget {
 public:
  explicit LotteryChanceButton(ProviderContainer& container, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  void activate();

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  QString text_;
  bool locked_ = false;
};

}  // namespace zorva
