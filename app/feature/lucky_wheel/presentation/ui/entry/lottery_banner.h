#pragma once
// The lucky-wheel promotion banner placed by the narrow home stack and the
// profile header; a tap opens the lucky wheel. The identifier becomes the
// object name so each placement can be found on its own.
#include <QWidget>

#include "platform/state/consumer_widget.h"

namespace zorva {

class LotteryBanner : public ConsumerWidget {
 public:
  LotteryBanner(ProviderContainer& container, const QString& identifier, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void build() override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void open();
};

}  // namespace zorva
