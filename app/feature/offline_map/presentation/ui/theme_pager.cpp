/*
 * Lays pages side by side around a fractional position and moves them by drag, arrow key or
 * animation. position_ is the shared state: 1.5 means halfway between pages 1 and 2, and each
 * change through setPosition() lays the pages out again. A press stops the animation, moves beyond
 * the slop turn it into a drag, and the release either reports a click or settles on a page.
 * Clicks are only reported; the owner decides whether to call animateToPage().
 */
#include "feature/offline_map/presentation/ui/theme_pager.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace zorva {
namespace {
constexpr double kDragSlop = 6;
}

ThemePager::ThemePager(int initialPage, QWidget* parent)
    : QWidget(parent), position_(initialPage), reported_(initialPage) {
  setObjectName(QStringLiteral("map_theme_bottom_sheet.pager"));
  setFocusPolicy(Qt::StrongFocus);
  animation_.setDuration(kAnimationMs);
  // Ease in-out: the cubic (0.42, 0) (0.58, 1).
  QEasingCurve easeInOut(QEasingCurve::BezierSpline);
  easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  animation_.setEasingCurve(easeInOut);
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setPosition(v.toDouble()); });
}

void ThemePager::setPages(std::vector<QWidget*> pages) {
  // Deletion is deferred because the call may come from a handler of one of the old pages.
  for (QWidget* old : pages_) old->deleteLater();
  pages_ = std::move(pages);
  for (QWidget* page : pages_) {
    page->setParent(this);
    // Presses reach the pager, which tells a click from a swipe.
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    // setParent() hides a widget, so it has to be shown again.
    page->show();
  }
  if (!pages_.empty()) position_ = std::clamp(position_, 0.0, double(pages_.size() - 1));
  layoutPages();
}

int ThemePager::currentPage() const { return static_cast<int>(std::lround(position_)); }

void ThemePager::animateToPage(int page) {
  if (pages_.empty()) return;
  page = std::clamp(page, 0, int(pages_.size()) - 1);
  animation_.stop();
  // Starting from the present fraction lets a new target take over from an interrupted move
  // without a jump.
  animation_.setStartValue(position_);
  animation_.setEndValue(double(page));
  animation_.start();
}

void ThemePager::jumpToPage(int page) {
  animation_.stop();
  setPosition(page);
}

void ThemePager::resizeEvent(QResizeEvent*) { layoutPages(); }

void ThemePager::layoutPages() {
  const double w = pageWidth();
  for (size_t i = 0; i < pages_.size(); ++i) {
    // At width 1000 a page is 630 wide: with position 0, page 0 starts at 185 and page 1 at 815,
    // so 185 pixels of it show.
    const double x = (width() - w) / 2 + (double(i) - position_) * w;
    pages_[i]->setGeometry(QRectF(x, 0, w, height()).toRect());
  }
}

void ThemePager::setPosition(double p) {
  position_ = p;
  layoutPages();
}

int ThemePager::pageAt(double x) const {
  const double w = pageWidth();
  if (w <= 0) return -1;
  // Inverts the layout formula: in that example x = 850 gives 665 / 630, about 1.06, so page 1.
  const double offset = (x - (width() - w) / 2) / w + position_;
  const int page = static_cast<int>(std::floor(offset));
  return page >= 0 && page < int(pages_.size()) ? page : -1;
}

void ThemePager::settle(int page, bool notify) {
  page = std::clamp(page, 0, std::max(0, int(pages_.size()) - 1));
  animateToPage(page);
  if (notify && page != reported_) {
    reported_ = page;
    if (onPageChanged) onPageChanged(page);
  }
}

void ThemePager::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  animation_.stop();
  pressed_ = true;
  dragging_ = false;
  pressAt_ = e->position();
  pressPosition_ = position_;
  lastX_ = e->position().x();
  lastMoveMs_ = QDateTime::currentMSecsSinceEpoch();
  velocity_ = 0;
}

void ThemePager::mouseMoveEvent(QMouseEvent* e) {
  if (!pressed_) return;
  const double dx = e->position().x() - pressAt_.x();
  // Once dragging_ is set it lasts until the release, so returning to the starting point does not
  // count as a click.
  if (!dragging_ && std::abs(dx) < kDragSlop) return;
  dragging_ = true;
  const double w = std::max(1.0, pageWidth());
  const double maxPage = std::max(0.0, double(pages_.size()) - 1);
  setPosition(std::clamp(pressPosition_ - dx / w, -0.3, maxPage + 0.3));
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // Moves within the same millisecond keep the earlier velocity, which avoids dividing by zero.
  // Moving left gives a positive value, towards higher pages.
  if (now > lastMoveMs_) velocity_ = -(e->position().x() - lastX_) / w / double(now - lastMoveMs_);
  lastX_ = e->position().x();
  lastMoveMs_ = now;
}

void ThemePager::mouseReleaseEvent(QMouseEvent* e) {
  if (!pressed_ || e->button() != Qt::LeftButton) return;
  pressed_ = false;
  if (!dragging_) {
    const int page = pageAt(e->position().x());
    if (page >= 0 && onPageClicked) onPageClicked(page);
    return;
  }
  dragging_ = false;
  // A flick carries on to the next page in its direction.
  double target = position_;
  // From position 1.2 a fast swipe left goes to 2 and a fast swipe right to 1; a slow release
  // rounds to the nearest, also 1.
  if (std::abs(velocity_) > 0.002)
    target = velocity_ > 0 ? std::floor(position_) + 1 : std::ceil(position_) - 1;
  settle(static_cast<int>(std::lround(target)), true);
}

void ThemePager::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
    settle(reported_ + (e->key() == Qt::Key_Right ? 1 : -1), true);
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace zorva
