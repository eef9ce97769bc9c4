#pragma once
// The lucky-wheel promotion banner placed by the narrow home stack and the
// profile header; a tap, Enter or Space opens the lucky wheel. The identifier
// becomes the object name so each placement can be found on its own. On the
// home stack its lowest 24 px lie under the connection sheet, so the texts
// and the button keep to the upper band and only the wheel's art reaches down.
// The title and the button's text are labels named after the identifier
// (".title", ".cta"); where the band is short of room the texts step down a
// size and the button gets slimmer before the title takes a third line.
#include <QFont>
#include <QPixmap>
#include <QWidget>

#include "platform/state/consumer_widget.h"

class QLabel;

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
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Where the texts go in a banner `width` wide and, once placed, `height`
  // high (0: as high as the title asks).
  struct Arrangement {
    QFont titleFont;
    QFont ctaFont;
    QRect title;
    QRectF cta;
    int height = 0;
  };
  Arrangement arrange(int width, int height) const;
  void place();
  void open();

  QLabel* title_;
  QLabel* cta_;
  QPixmap disc_;
};

}  // namespace zorva
