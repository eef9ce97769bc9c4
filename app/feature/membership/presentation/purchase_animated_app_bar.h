#pragma once
// The header of the narrow purchase page: transparent over the banner,
// white with a dark title once the page has scrolled past it. The close
// button slides up and fades out and in again on its own progress.
#include <QColor>
#include <QWidget>

#include "platform/time/clock.h"

namespace zorva {

class AppText;
class QeltIconButton;
class ProviderContainer;

struct PurchaseAppBarLook {
  QColor background;
  QColor title;
  QColor icon;
  double iconOffset = 0;
  double iconOpacity = 1;
  // From the header progress (0..1) and the close-button progress (0..1).
  static PurchaseAppBarLook at(double header, double icon);
};

class PurchaseAnimatedAppBar : public QWidget {
 public:
  static constexpr int kToolbarHeight = 48;

  PurchaseAnimatedAppBar(ProviderContainer& container, QWidget* parent = nullptr,
                         Clock& clock = Clock::system());
  void setProgress(double header, double icon);
  void setTitle(const QString& title);
  void setHeaderOpaque(bool opaque) { opaque_ = opaque; }
  bool isHeaderOpaque() const { return opaque_; }
  const PurchaseAppBarLook& look() const { return look_; }
  QeltIconButton* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void place();
  ProviderContainer* container_;
  PurchaseAppBarLook look_;
  QString title_;
  bool opaque_ = false;
  QeltIconButton* close_;
};

}  // namespace zorva
