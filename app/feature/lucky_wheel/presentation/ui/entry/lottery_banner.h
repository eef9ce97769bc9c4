#pragma once
// The lucky-wheel promotion banner placed by the narrow home stack and the
// profile header; a tap, Enter or Space opens the lucky wheel. The identifier
// becomes the object name so each placement can be found on its own. On the
// home stack its lowest 24 px lie under the connection sheet, so the texts
// and the button keep to the upper band and only the wheel's art reaches down.
#include <QPixmap>
#include <QWidget>

#include "platform/state/consumer_widget.h"

namespace zorva {

class LotteryBanner : public ConsumerWidget {
 public:
  LotteryBanner(ProviderContainer& container, const QString& identifier, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // Taller than the hint when the title wraps, so that on the home stack all
  // its lines stay above the covered strip. Layouts keep the hint.
  int heightForWidth(int width) const override;

 protected:
  void build() override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void open();

  QPixmap disc_;
};

}  // namespace zorva
