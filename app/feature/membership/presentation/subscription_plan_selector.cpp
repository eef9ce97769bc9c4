/*
 * Lets the user choose a membership duration by tab or by swipe and shows the plan cards of each
 * duration as pages side by side. A tab tap moves the pager and selects a plan; a finished swipe
 * reports back through onPageChanged and selects one the same way. The choice goes to the Stripe
 * controller, while the selector keeps its own tab index. A second, undisplayed set of pages is
 * measured at the current width, and the tallest one sets the pager's height, so turning a page
 * does not change the layout. The first build creates the tabs and the pager; later builds update
 * the tabs and replace the pages only when the language changes.
 */
#include "feature/membership/presentation/subscription_plan_selector.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <stdexcept>

#include "component/button/haptic_tap.h"
#include "components/selection/zorva_segment_control.h"
#include "core/localization/translations_provider.h"
#include "feature/membership/data/plans.h"
#include "feature/membership/presentation/plan_card.h"
#include "feature/membership/presentation/stripe_controller.h"
#include "foundation/theme/zorva_curves.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// Pixels the pointer must travel before a press counts as a drag; shorter movements still reach
// the card as part of a tap.
constexpr double kPagerDragSlop = 8;

// Chooses the larger set of numbers in planPagesFallbackHeight().
bool spsWideText(AppLocale locale) { return locale == AppLocale::en || locale == AppLocale::ru; }

ui::ZorvaSegmentControlThemeData spsSegmentTheme(const QWidget* context) {
  ui::ZorvaSegmentControlThemeData th = ui::ZorvaSegmentControlThemeData::of(context);
  th.textStyle.fontWeight = 400;
  // Line height is a multiple of the font size: 14 px text gets a 20 px line, which fills the 28
  // px item between its 4 px insets.
  th.textStyle.height = 20.0 / 14;
  th.selectedTextStyle.fontWeight = 400;
  th.selectedTextStyle.height = 20.0 / 14;
  th.itemHeight = 28;
  th.itemMinWidth = 60;
  th.itemPadding = ui::ZorvaInsets{12, 4, 12, 4};
  th.padding = ui::ZorvaInsets::all(4);
  th.itemSpacing = 8;
  return th;
}

}  // namespace

// The duration is cut to whole days and must match a case exactly. build() asks for a label for
// each offered duration, so a new one needs its own case here or the build throws.
QString planDurationLabel(const Translations& t, std::chrono::microseconds duration) {
  const auto days = std::chrono::duration_cast<std::chrono::days>(duration).count();
  const auto& d = t.pages().purchase().duration();
  switch (days) {
    case 30:
      return d.month();
    case 90:
      return d.quarter();
    case 360:
      return d.year(1);
    case 720:
      return d.year(2);
    default:
      throw std::logic_error("Unexpected duration: " + std::to_string(days));
  }
}

// An estimate used until a page has been measured. It scales from a 375 px wide layout, stops
// growing at 600 px and has a floor: with wide text, 375 gives 464, 600 gives 742.4, and 250 would
// give about 309 but is raised to 360.
double planPagesFallbackHeight(double availableWidth, bool wideText) {
  return std::max(wideText ? 360.0 : 330.0,
                  std::min(availableWidth, 600.0) / 375.0 * (wideText ? 464.0 : 420.0));
}

PlanCardsPage::PlanCardsPage(ProviderContainer& container, const std::vector<PlanData>& plans,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName("plan_cards_page");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  for (std::size_t i = 0; i < plans.size(); ++i) {
    column->addWidget(new PlanCard(container, plans[i], this));
    if (i + 1 < plans.size()) column->addSpacing(8);
  }
  // Takes up the spare height when the pager is taller than this page, so the cards stay at the
  // top.
  column->addStretch(1);
}

int PlanCardsPage::heightForWidth(int w) const {
  // The content's own height: cards and gaps, no stretch.
  int h = 0;
  const auto* column = static_cast<QVBoxLayout*>(layout());
  // The 40 is the left and right margins of 20 set in the constructor; change them together, or
  // the cards are measured at the wrong width.
  const int inner = std::max(0, w - 40);
  for (int i = 0; i < column->count(); ++i) {
    QLayoutItem* item = column->itemAt(i);
    // Fixed gaps expand in no direction and are counted; the closing stretch expands and is left
    // out. Two cards of 150 with one gap give 308.
    if (QWidget* wdg = item->widget())
      h += wdg->heightForWidth(inner);
    else if (item->spacerItem() && item->expandingDirections() == Qt::Orientations())
      h += item->sizeHint().height();
  }
  return h;
}

// offset_ is the scroll position in pixels. Animation ticks, drags and resizes all write it and
// then call place().
PlanPager::PlanPager(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setObjectName("plan_selector.pager");
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    offset_ = v.toDouble();
    place();
  });
}

// Takes over the given pages and discards the old ones. With no pages the current index is 0.
void PlanPager::setPages(std::vector<QWidget*> pages, int current) {
  for (QWidget* p : pages_) p->deleteLater();
  pages_ = std::move(pages);
  current_ = std::clamp(current, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
  offset_ = current_ * width();
  for (QWidget* p : pages_) {
    p->setParent(this);
    p->installEventFilter(this);
    // The cards' inner widgets receive the mouse events first, so each needs the filter for a drag
    // to start on it. Widgets added to a page after this call are not covered.
    for (QWidget* child : p->findChildren<QWidget*>()) child->installEventFilter(this);
    // setParent() hides a widget, so it has to be shown again.
    p->show();
  }
  place();
}

// Changes the current page at once and lets the offset follow. When there is nothing to animate,
// done runs before this method returns, so callers must set up their state first.
void PlanPager::animateToPage(int page, int ms, std::function<void()> done) {
  page = std::clamp(page, 0, std::max(0, static_cast<int>(pages_.size()) - 1));
  current_ = page;
  animation_->stop();
  // Removes the handler of the previous run; otherwise its callback would also fire at the end of
  // this one.
  disconnect(animation_, &QVariantAnimation::finished, nullptr, nullptr);
  const double target = page * width();
  if (ms <= 0 || ui::ZorvaThemeHost::instance().disableAnimations() || offset_ == target) {
    offset_ = target;
    place();
    if (done) done();
    return;
  }
  animation_->setStartValue(offset_);
  animation_->setEndValue(target);
  animation_->setDuration(ms);
  animation_->setEasingCurve(ui::easeInOut());
  connect(animation_, &QVariantAnimation::finished, this, [done = std::move(done)] {
    if (done) done();
  });
  animation_->start();
}

void PlanPager::resizeEvent(QResizeEvent*) {
  // At rest the offset must stay a whole number of pages: on page 1, a width going from 375 to 400
  // moves the offset from 375 to 400.
  if (animation_->state() != QAbstractAnimation::Running) offset_ = current_ * width();
  place();
}

// With a width of 400 and an offset of 100, page 0 sits at -100 and page 1 at 300.
void PlanPager::place() {
  for (std::size_t i = 0; i < pages_.size(); ++i)
    pages_[i]->setGeometry(static_cast<int>(std::lround(static_cast<double>(i) * width() - offset_)), 0,
                           width(), height());
}

// Ends a drag. Only this path reports a page change, so a move started by a tab does not come back
// as a swipe. The report comes as the slide starts, and not at all when the page springs back.
void PlanPager::settle(int page) {
  const int before = current_;
  animateToPage(page, 200);
  if (page != before && onPageChanged) onPageChanged(current_);
}

bool PlanPager::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() != Qt::LeftButton) break;
      // Events arrive in the coordinates of whichever child was hit, so they are mapped to the
      // pager to be comparable.
      pressX_ = mapFromGlobal(me->globalPosition()).x();
      pressOffset_ = offset_;
      dragging_ = false;
      break;
    }
    case QEvent::MouseMove: {
      if (!pressX_) break;
      auto* me = static_cast<QMouseEvent*>(event);
      const double dx = mapFromGlobal(me->globalPosition()).x() - *pressX_;
      // Once dragging has begun, moving back inside the slop does not end it.
      if (!dragging_ && std::abs(dx) < kPagerDragSlop) break;
      dragging_ = true;
      animation_->stop();
      const double maxOffset = std::max(0.0, (static_cast<double>(pages_.size()) - 1) * width());
      // Dragging left gives a negative dx and so a larger offset. The clamp stops the drag at the
      // first and last page.
      offset_ = std::clamp(pressOffset_ - dx, 0.0, maxOffset);
      place();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressX_) break;
      pressX_.reset();
      // A press that never became a drag lets its release through, so the card can handle the tap.
      // After a drag the release is consumed.
      if (!dragging_) break;
      dragging_ = false;
      // At a width of 390 the threshold is 130: dragging 140 px left turns to the next page, 120
      // px slides back.
      const double moved = offset_ - pressOffset_;
      int page = current_;
      // A third of a page, either way, turns it.
      if (moved > width() / 3.0)
        page = current_ + 1;
      else if (moved < -width() / 3.0)
        page = current_ - 1;
      settle(std::clamp(page, 0, std::max(0, static_cast<int>(pages_.size()) - 1)));
      return true;
    }
    default:
      break;
  }
  return false;
}

SubscriptionPlanSelector::SubscriptionPlanSelector(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("plan_selector");
  // Read once, not watched: later the index moves only through tabs and swipes. A duration that is
  // not offered starts on the first tab.
  const PlanData selected = container.read(stripeControllerProvider);
  const auto durations = Plans::durations();
  const auto at = std::find(durations.begin(), durations.end(), selected.duration);
  selectedDurationIndex_ = at == durations.end() ? 0 : static_cast<int>(at - durations.begin());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  heightAnimation_ = new QVariantAnimation(this);
  heightAnimation_->setDuration(180);
  heightAnimation_->setEasingCurve(ui::easeOut());
  connect(heightAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    shownHeight_ = v.toDouble();
    if (pager_) pager_->setFixedHeight(static_cast<int>(std::lround(shownHeight_)));
  });
  requestBuild();
}

// The pager has one height for all pages, so the tallest decides; empty means nothing has been
// measured yet.
std::optional<double> SubscriptionPlanSelector::maxMeasuredPageHeight() const {
  if (pageHeights_.empty()) return std::nullopt;
  double h = 0;
  for (const auto& [i, v] : pageHeights_) h = std::max(h, v);
  return h;
}

double SubscriptionPlanSelector::pageAreaHeight() const {
  return maxMeasuredPageHeight().value_or(planPagesFallbackHeight(width(), wideText_));
}

// Returns true only when a new height was stored. Differences under half a pixel are ignored, so
// rounding does not restart the height animation.
bool SubscriptionPlanSelector::setPageHeight(int index, double height) {
  if (height <= 0) return false;
  const auto it = pageHeights_.find(index);
  if (it != pageHeights_.end() && std::abs(it->second - height) < 0.5) return false;
  pageHeights_[index] = height;
  applyHeight();
  return true;
}

void SubscriptionPlanSelector::applyHeight() {
  if (!pager_) return;
  const double target = pageAreaHeight();
  heightAnimation_->stop();
  // The first height is set directly, so the area does not grow from zero on opening. Later
  // changes animate from the height shown now, even if an animation was cut short.
  if (shownHeight_ <= 0 || ui::ZorvaThemeHost::instance().disableAnimations()) {
    shownHeight_ = target;
    pager_->setFixedHeight(static_cast<int>(std::lround(target)));
    return;
  }
  if (std::abs(shownHeight_ - target) < 0.5) return;
  heightAnimation_->setStartValue(shownHeight_);
  heightAnimation_->setEndValue(target);
  heightAnimation_->start();
}

void SubscriptionPlanSelector::measure() {
  // The pages are laid out at the full width, never shown.
  const int w = width();
  // Before the first layout there is no width to measure at; resizeEvent() measures once there is
  // one.
  if (w <= 0) return;
  for (std::size_t i = 0; i < measuring_.size(); ++i)
    setPageHeight(static_cast<int>(i), measuring_[i]->heightForWidth(w));
}

void SubscriptionPlanSelector::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // The height animation resizes the pager and may resize this widget's height too; only a new
  // width can change how the texts wrap.
  if (e->oldSize().width() != width()) {
    measure();
    // Needed even if measuring stored nothing, because the fallback height also depends on the
    // width.
    applyHeight();
  }
}

void SubscriptionPlanSelector::tapTab(int index) {
  if (tabAnimating_) return;
  const auto durations = Plans::durations();
  if (index < 0 || index >= static_cast<int>(durations.size())) return;
  // Set before animateToPage(), which may call back at once and clear it. Until then further taps
  // and swipe reports are ignored.
  tabAnimating_ = true;
  selectedDurationIndex_ = index;
  requestBuild();
  const auto plans = Plans::getByDuration(durations[index]);
  // Changing the duration selects the first plan listed for it.
  if (!plans.empty()) container().read(stripeControllerProvider.notifier())->select(plans.front());
  QPointer<SubscriptionPlanSelector> self(this);
  pager_->animateToPage(index, 200, [self] {
    if (self) self->tabAnimating_ = false;
  });
}

void SubscriptionPlanSelector::swiped(int page) {
  // Pages passed while a tab's animation runs select nothing.
  if (tabAnimating_) return;
  const auto durations = Plans::durations();
  if (page < 0 || page >= static_cast<int>(durations.size())) return;
  // The pager is already sliding to this page, so only the tab index and the selected plan have to
  // follow.
  selectedDurationIndex_ = page;
  requestBuild();
  const auto plans = Plans::getByDuration(durations[page]);
  if (!plans.empty()) container().read(stripeControllerProvider.notifier())->select(plans.front());
}

void SubscriptionPlanSelector::build() {
  const auto t = watch(translationsProvider);
  const AppLocale locale = t->meta().locale;
  wideText_ = spsWideText(locale);
  const auto durations = Plans::durations();
  ui::ZorvaSegmentControlParams seg;
  for (const auto& d : durations) seg.labels << planDurationLabel(*t, d);
  seg.selectedIndex = selectedDurationIndex_;
  seg.onChanged = [this](int i) { tapTab(i); };
  seg.theme = spsSegmentTheme(this);
  // The control and the pager are created once; replacing them on each build would lose the scroll
  // position and any running animation.
  if (tabs_) {
    tabs_->setParams(seg);
  } else {
    tabs_ = new ui::ZorvaSegmentControl(seg, this);
    tabs_->setObjectName("plan_selector.tab_bar");
    new HapticTap(tabs_, HapticFeedbackType::lightImpact);
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* tabRow = new QHBoxLayout();
    tabRow->setContentsMargins(20, 0, 20, 0);
    tabRow->addWidget(tabs_, 0, Qt::AlignLeft);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    column->addSpacing(16);
    pager_ = new PlanPager(this);
    pager_->onPageChanged = [this](int page) { swiped(page); };
    column->addWidget(pager_);
    column->addSpacing(24);
  }
  // A tab change also runs build(); stopping here keeps the existing pages and their measured
  // heights.
  if (builtLocale_ == static_cast<int>(locale)) return;
  // New texts: new pages, measured anew.
  builtLocale_ = static_cast<int>(locale);
  for (auto* m : measuring_) m->deleteLater();
  measuring_.clear();
  std::vector<QWidget*> pages;
  for (const auto& d : durations) {
    const auto plans = Plans::getByDuration(d);
    pages.push_back(new PlanCardsPage(container(), plans));
    // The measuring copy is a child of the selector but in no layout, so the pager's current
    // height does not affect its result.
    auto* m = new PlanCardsPage(container(), plans, this);
    m->setAttribute(Qt::WA_DontShowOnScreen);
    m->hide();
    measuring_.push_back(m);
  }
  pager_->setPages(std::move(pages), selectedDurationIndex_);
  // The old heights belong to the previous texts. With them cleared, a selector that has no width
  // yet uses the estimate instead of an outdated height.
  pageHeights_.clear();
  measure();
  applyHeight();
}

}  // namespace zorva
