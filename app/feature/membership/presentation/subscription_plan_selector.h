#pragma once
// The plan-choosing block of the narrow purchase page: duration segments over
// a swipeable page per duration. All pages share the height of the tallest,
// measured at the full width without being shown, so a swipe never changes
// the block's height.
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "feature/membership/data/plan_data.h"
#include "platform/state/consumer_widget.h"

class QVariantAnimation;

namespace zorva {

class Translations;
namespace ui {
class ZorvaSegmentControl;
}

// "1 month", "3 months", "1 year", "2 years"; any other length throws
// std::logic_error "Unexpected duration: <days>".
QString planDurationLabel(const Translations& t, std::chrono::microseconds duration);

// The page area's height before anything is measured.
double planPagesFallbackHeight(double availableWidth, bool wideText);

// The plans of one duration, one card under the other.
class PlanCardsPage : public QWidget {
 public:
  PlanCardsPage(ProviderContainer& container, const std::vector<PlanData>& plans, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
};

// Pages side by side; a horizontal drag moves them and settles on the
// nearest page. Reports the page it settles on.
class PlanPager : public QWidget {
 public:
  explicit PlanPager(QWidget* parent = nullptr);
  void setPages(std::vector<QWidget*> pages, int current);
  int currentPage() const { return current_; }
  // Animates over `ms` (at once with animations off), then calls `done`.
  void animateToPage(int page, int ms, std::function<void()> done = {});
  std::function<void(int)> onPageChanged;
  const std::vector<QWidget*>& pages() const { return pages_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  void settle(int page);
  std::vector<QWidget*> pages_;
  int current_ = 0;
  double offset_ = 0;  // in pixels, page i sits at i * width - offset
  std::optional<double> pressX_;
  double pressOffset_ = 0;
  bool dragging_ = false;
  QVariantAnimation* animation_;
};

class SubscriptionPlanSelector : public ConsumerWidget {
 public:
  explicit SubscriptionPlanSelector(ProviderContainer& container, QWidget* parent = nullptr);

  int selectedDurationIndex() const { return selectedDurationIndex_; }
  bool isTabAnimating() const { return tabAnimating_; }
  std::optional<double> maxMeasuredPageHeight() const;
  const std::map<int, double>& pageHeights() const { return pageHeights_; }
  // Stores a measurement unless the view is gone, it is not positive, or it
  // moved less than 0.5 from the stored one; true when stored.
  bool setPageHeight(int index, double height);
  double pageAreaHeight() const;
  PlanPager* pager() const { return pager_; }
  ui::ZorvaSegmentControl* tabBar() const { return tabs_; }
  void tapTab(int index);

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void measure();
  void swiped(int page);
  void applyHeight();
  int selectedDurationIndex_ = 0;
  bool tabAnimating_ = false;
  bool wideText_ = true;
  std::map<int, double> pageHeights_;
  std::vector<PlanCardsPage*> measuring_;
  std::optional<int> builtLocale_;
  ui::ZorvaSegmentControl* tabs_ = nullptr;
  PlanPager* pager_ = nullptr;
  QVariantAnimation* heightAnimation_ = nullptr;
  double shownHeight_ = 0;
};

}  // namespace zorva
