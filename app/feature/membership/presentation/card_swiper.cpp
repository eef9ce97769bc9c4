/*
 * Lays card widgets out as a row of pages and turns them by drag, sideways wheel or arrow key. The
 * free functions turn an available width w and a fraction f into page, card and height figures;
 * place() uses them to set the cards' geometry from position_, a page number that may be
 * fractional. Input ends in showPage(), which sets selectedIndex_ and brings position_ there at
 * once or through turn_, whose steps call place() again. Drags come in through an event filter,
 * since the mouse events go to the cards and their children.
 */
#include "feature/membership/presentation/card_swiper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/theme/theme_accessor.h"

namespace zorva {

namespace {

constexpr double kCardDesignWidth = 335;
constexpr double kCardDesignHeight = 372;
// One page at full size is a 335 card plus the 8 gap, half of it on either side.
constexpr double kSwiperPageWidth = 343;
constexpr double kSwiperDragSlop = 8;

bool unbounded(double w) { return !std::isfinite(w); }

}  // namespace

// The cap of 343 / f stops a page from growing past 343 and its card past 335. With f = 0.9 the
// cap is about 381: a width of 375 stays as it is and gives a page of 337.5, while 801 is cut to
// 381 and gives 343.
double cardSwiperViewportWidthForAvailableWidth(double w, double f) {
  if (unbounded(w)) return kSwiperPageWidth / f;
  return std::min(w, kSwiperPageWidth / f);
}

double cardSwiperPageWidthForAvailableWidth(double w, double f) {
  return cardSwiperViewportWidthForAvailableWidth(w, f) * f;
}

double cardSwiperPageViewWidthForAvailableWidth(double w, double f) {
  return unbounded(w) ? cardSwiperViewportWidthForAvailableWidth(w, f) : w;
}

// The share of the real view that one page takes. Up to the cap it is f; beyond it the share
// shrinks, so w = 801 with f = 0.9 gives 343 / 801, about 0.43, and the neighbours come into
// sight. A zero view returns f instead of dividing by zero.
double cardSwiperEffectiveViewportFractionForAvailableWidth(double w, double f) {
  const double view = cardSwiperPageViewWidthForAvailableWidth(w, f);
  if (view == 0) return f;
  return std::clamp(cardSwiperPageWidthForAvailableWidth(w, f) / view, 0.0, 1.0);
}

double cardSwiperCardWidthForAvailableWidth(double w, double f) {
  return std::max(0.0, cardSwiperPageWidthForAvailableWidth(w, f) - CardSwiper::kCardGap);
}

double fallbackCardSwiperHeightForWidth(double w, double f) {
  return cardSwiperCardWidthForAvailableWidth(w, f) * kCardDesignHeight / kCardDesignWidth;
}

CardSwiper::CardSwiper(QList<QWidget*> cards, double viewportFraction, int initialIndex, QWidget* parent)
    : QWidget(parent), viewportFraction_(viewportFraction), selectedIndex_(initialIndex) {
  setObjectName("card_swiper");
  setFocusPolicy(Qt::StrongFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  turn_ = new QVariantAnimation(this);
  turn_->setDuration(ui::ZorvaThemeHost::instance().disableAnimations() ? 0 : 250);
  turn_->setEasingCurve(QEasingCurve::OutCubic);
  connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    position_ = v.toDouble();
    place();
  });
  position_ = selectedIndex_;
  setCards(std::move(cards));
}

void CardSwiper::setCards(QList<QWidget*> cards) {
  for (QWidget* old : cards_)
    if (!cards.contains(old)) old->deleteLater();
  cards_ = std::move(cards);
  for (QWidget* c : cards_) {
    c->setParent(this);
    watchInput(c);
    c->show();
  }
  // An index beyond the new count falls back to the last card. With no cards it ends at 0, so
  // check cards_ before using it as an index.
  selectedIndex_ = std::min(selectedIndex_, std::max(0, static_cast<int>(cards_.size()) - 1));
  selectedIndex_ = std::max(0, selectedIndex_);
  turn_->stop();
  position_ = selectedIndex_;
  place();
}

// Kept cards pass here again with every setCards(). Qt holds one entry for a filter installed
// twice on the same object, so their events are not handled double.
void CardSwiper::watchInput(QWidget* w) {
  w->installEventFilter(this);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

// At w = 375 and f = 0.9 the card is 329.5 wide and 329.5 * 372 / 335 = 365.9 high; the spacing s
// is added above and below it, and the sum is rounded up so that the card fits.
int CardSwiper::heightForWidth(int w) const {
  const double s = spacingOf(this).xxl;
  return static_cast<int>(std::ceil(fallbackCardSwiperHeightForWidth(w, viewportFraction_) + 2 * s));
}

QSize CardSwiper::sizeHint() const {
  const int w = width() > 0 ? width() : 375;
  return {w, heightForWidth(w)};
}

void CardSwiper::resizeEvent(QResizeEvent*) {
  // The height follows the width.
  if (height() != heightForWidth(width())) updateGeometry();
  // Worked out before place(), which overwrites the fraction_ it is compared with.
  const double fraction = cardSwiperEffectiveViewportFractionForAvailableWidth(width(), viewportFraction_);
  if (fraction != fraction_) {
    // A new fraction starts again at the page last shown.
    turn_->stop();
    position_ = selectedIndex_;
  }
  fraction_ = fraction;
  place();
}

void CardSwiper::place() {
  const double view = width();
  const double s = spacingOf(this).xxl;
  fraction_ = cardSwiperEffectiveViewportFractionForAvailableWidth(view, viewportFraction_);
  pageWidth_ = view * fraction_;
  cardHeight_ = fallbackCardSwiperHeightForWidth(view, viewportFraction_);
  // With a view of 801 and f = 0.9, pageWidth_ is 343 and left is 229. At position_ 0 card 0 then
  // sits at x = 233 and card 1 at 576; a larger position_ moves the whole row left.
  const double left = (view - pageWidth_) / 2;
  for (int i = 0; i < cards_.size(); ++i) {
    const double x = left + (i - position_) * pageWidth_ + kCardGap / 2;
    cards_[i]->setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(s),
                           static_cast<int>(std::lround(std::max(0.0, pageWidth_ - kCardGap))),
                           static_cast<int>(std::lround(cardHeight_)));
  }
}

void CardSwiper::showPage(int index, bool animate) {
  if (cards_.isEmpty()) return;
  index = std::clamp(index, 0, static_cast<int>(cards_.size()) - 1);
  selectedIndex_ = index;
  turn_->stop();
  if (!animate || turn_->duration() == 0) {
    position_ = index;
    place();
    return;
  }
  turn_->setStartValue(position_);
  turn_->setEndValue(static_cast<double>(index));
  turn_->start();
}

// The drag is measured from the page it began on, so even a long one turns a single page. At a
// page width of 343, 100 pixels to the left is 0.29 of a page and goes on, while 80 is 0.23 and
// springs back. showPage() clamps a target past either end.
void CardSwiper::settle() {
  // A quarter page of drag turns one page.
  const double moved = position_ - pressPosition_;
  int target = static_cast<int>(std::lround(pressPosition_));
  if (moved > 0.25) ++target;
  if (moved < -0.25) --target;
  showPage(target);
}

void CardSwiper::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left) return showPage(selectedIndex_ - 1);
  if (e->key() == Qt::Key_Right) return showPage(selectedIndex_ + 1);
  QWidget::keyPressEvent(e);
}

void CardSwiper::wheelEvent(QWheelEvent* e) {
  const int dx = e->angleDelta().x();
  // A purely vertical wheel is left to the base class, so that a scrolling parent can still use
  // it.
  if (dx == 0) return QWidget::wheelEvent(e);
  // One sideways swipe sends many wheel events; those that arrive during a turn are accepted
  // without effect, or it would run through several pages.
  if (turn_->state() != QAbstractAnimation::Running) showPage(selectedIndex_ + (dx < 0 ? 1 : -1));
  e->accept();
}

bool CardSwiper::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // A card may gain children later. They get the filter as they are added; otherwise a drag
    // begun on a child that takes the mouse itself would go unnoticed.
    case QEvent::ChildAdded:
      if (auto* ce = static_cast<QChildEvent*>(event); ce->child()->isWidgetType())
        watchInput(static_cast<QWidget*>(ce->child()));
      break;
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      pressed_ = true;
      dragging_ = false;
      // Global coordinates, because the card under the pointer moves with the drag and its local
      // ones would shift along.
      pressAt_ = me->globalPosition();
      turn_->stop();
      pressPosition_ = std::lround(position_);
      break;
    }
    case QEvent::MouseMove: {
      if (!pressed_ || pageWidth_ <= 0) break;
      auto* me = static_cast<QMouseEvent*>(event);
      const double dx = me->globalPosition().x() - pressAt_.x();
      if (!dragging_ && std::abs(dx) > kSwiperDragSlop) dragging_ = true;
      if (dragging_) {
        const double last = std::max(0.0, static_cast<double>(cards_.size()) - 1);
        // The row can be pulled 0.2 of a page past either end, which stays below the 0.25 that
        // settle() needs to turn.
        position_ = std::clamp(pressPosition_ - dx / pageWidth_, -0.2, last + 0.2);
        place();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressed_) break;
      pressed_ = false;
      if (dragging_) {
        dragging_ = false;
        settle();
        // The drag was no tap on the card under it.
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace zorva
