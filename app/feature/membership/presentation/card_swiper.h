#pragma once
// A horizontal pager of cards: the current page centred, its neighbours
// showing at the sides on a wide area. Pages are sized from the available
// width (functions below); dragging, the wheel and the arrow keys turn them.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace zorva {

// Sizing from the available width w (infinite or NaN: unbounded) and the
// viewport fraction f.
double cardSwiperViewportWidthForAvailableWidth(double w, double f);
double cardSwiperPageWidthForAvailableWidth(double w, double f);
double cardSwiperPageViewWidthForAvailableWidth(double w, double f);
double cardSwiperEffectiveViewportFractionForAvailableWidth(double w, double f);
double cardSwiperCardWidthForAvailableWidth(double w, double f);
double fallbackCardSwiperHeightForWidth(double w, double f);

class CardSwiper : public QWidget {
 public:
  static constexpr double kCardGap = 8;

  CardSwiper(QList<QWidget*> cards, double viewportFraction, int initialIndex, QWidget* parent = nullptr);

  // New cards (owned); the selection stays, within the new count.
  void setCards(QList<QWidget*> cards);
  const QList<QWidget*>& cards() const { return cards_; }
  int selectedIndex() const { return selectedIndex_; }
  // Turns to a page (animated unless told otherwise).
  void showPage(int index, bool animate = true);
  // The page view's fraction as laid out now.
  double effectiveFraction() const { return fraction_; }
  double cardHeight() const { return cardHeight_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchInput(QWidget* w);
  void place();
  void settle();

  QList<QWidget*> cards_;
  double viewportFraction_;
  int selectedIndex_;
  double fraction_ = 1;
  double pageWidth_ = 0;
  double cardHeight_ = 0;
  // The shown position in pages (fractional while dragged or animated).
  double position_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
  QPointF pressAt_;
  double pressPosition_ = 0;
  QVariantAnimation* turn_;
};

}  // namespace zorva
