#pragma once
// A horizontal pager whose pages take a fraction of its width, so that the
// neighbours of the current page peek in at the sides. A drag moves it and
// settles on a page; a click (or Enter/Space on a page's own card) goes
// through the pages; animateToPage eases over 300 ms.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <vector>

namespace zorva {

class ThemePager : public QWidget {
 public:
  static constexpr double kViewportFraction = 0.63;
  static constexpr int kAnimationMs = 300;

  ThemePager(int initialPage, QWidget* parent = nullptr);
  // Owned; laid out side by side in order.
  void setPages(std::vector<QWidget*> pages);
  const std::vector<QWidget*>& pages() const { return pages_; }
  int currentPage() const;
  double position() const { return position_; }
  double pageWidth() const { return width() * kViewportFraction; }
  void animateToPage(int page);
  void jumpToPage(int page);
  bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }
  // Called with the page a swipe (or a keyboard step) settled on.
  std::function<void(int)> onPageChanged;
  // Called with the page a click landed on.
  std::function<void(int)> onPageClicked;

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  void layoutPages();
  void setPosition(double p);
  int pageAt(double x) const;
  void settle(int page, bool notify);

  std::vector<QWidget*> pages_;
  double position_;
  int reported_;
  QVariantAnimation animation_;
  bool pressed_ = false;
  bool dragging_ = false;
  QPointF pressAt_;
  double pressPosition_ = 0;
  qint64 lastMoveMs_ = 0;
  double lastX_ = 0;
  double velocity_ = 0;  // pages per ms
};

}  // namespace zorva
