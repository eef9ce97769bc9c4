/*
 * Builds the wheel page and runs its opening sequence. The constructor makes the bar and an empty
 * scroll view and queues autoCheckIn(); the body is built once, by the first resize or build, when
 * the window size can be read. autoCheckIn() leads to showTodayGift(), whose coin flight starts
 * the counter through the shared key and, after landing, a timer that may lead to
 * showStreakRewards(). These coroutines can outlive the page, so they hold it by QPointer and test
 * it again after waiting. Later resizes adjust the existing body instead of rebuilding it.
 */
#include "feature/lucky_wheel/presentation/ui/page/lucky_wheel.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "component/asset/svg_image.h"
#include "component/scaffold/route_pop.h"
#include "component/text/animated_counter.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"
#include "feature/lucky_wheel/presentation/ui/overlay/continuous_reward_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/today_gift_overlay.h"
#include "feature/lucky_wheel/presentation/ui/page/activity_rule_button.h"
#include "feature/lucky_wheel/presentation/ui/page/gold_info_card.h"
#include "feature/lucky_wheel/presentation/ui/page/lottery_chance_button.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel.h"
#include "gen/assets.gen.h"
#include "platform/async/detached_task.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

// Pages are numbered from 1, since the constructor increments before reading; the log uses 0 for a
// page that is already gone.
int& instanceCounter() {
  static int counter = 0;
  return counter;
}

QString yesNo(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

const Logger& pageLog() {
  static const Logger log(QStringLiteral("LuckyWheel"));
  return log;
}

// Shows the streak overlays one after another, each awaited before the next pause begins. A count
// of 2 gives the overlay with thirty false, then the one with thirty true; a count of 0 shows
// nothing.
QCoro::Task<> showStreakRewards(QPointer<LuckyWheel> self, int count, Clock* clock) {
  for (int i = 0; i < count; ++i) {
    co_await sleepFor(*clock, Milliseconds(300));
    // The page may have been closed during the pause.
    if (!self) co_return;
    ProviderContainer* c = &self->container();
    const bool thirty = i == 1;
    co_await showRewardOverlay(self, [c, thirty](QWidget* r) { return new ContinuousRewardOverlay(*c, thirty, r); });
  }
}

// The rewards are taken by value so that the coroutine's frame owns them while the overlay is
// open; the overlay's factory gets its own copy.
QCoro::Task<> showTodayGift(QPointer<LuckyWheel> self, std::vector<LotteryRewardDto> rewards) {
  if (!self) co_return;
  ProviderContainer* c = &self->container();
  co_await showRewardOverlay(self, [c, rewards](QWidget* r) { return new TodayGiftOverlay(*c, rewards, r); });
  if (!self) co_return;
  auto controller = c->read(checkInControllerProvider.notifier());
  CounterKey key = self->counterKey();
  Clock* clock = c->read(luckyWheelClockProvider);
  // The first callback ends the animation and the second starts it. Between the two calls
  // isAnimating keeps the buttons and back navigation locked.
  flyCoin(
      self, svgPixmap(assets::svg::coin, QSizeF(80, 80), self->devicePixelRatioF()),
      [self, c, controller, clock] {
        // Cleared before the page is tested, so that closing the page in mid-flight does not leave
        // the shared state marked as animating.
        controller->endAnimation();
        if (!self) return;
        // The page holds this timer. When it fires the state is read afresh, so the streak is the
        // current one: 6 days end the sequence here, 7 go on to the overlays.
        self->streakTimer() = clock->startTimer(Milliseconds(100), [self, c, clock] {
          if (!self) return;
          const auto value = c->read(checkInControllerProvider);
          const CheckInState* s = value.valueOrNull();
          if (s && s->currentConsecutiveDays >= 7)
            startTask("lucky_wheel: showStreakRewards",
                      showStreakRewards(self, s->continuousRewardCount(), clock));
        });
      },
      [c, controller, key] {
        // The counter first, so that its count-up runs when the shown value changes.
        const auto value = c->read(checkInControllerProvider);
        // This counts to latestCoinBalance while the card still shows displayedCoinBalance. The
        // slot can be empty, and then the number changes with the state alone.
        if (key && *key && value.valueOrNull())
          (*key)->animateTo(static_cast<int>(value.valueOrNull()->latestCoinBalance));
        controller->startAnimation();
      });
}

// Performs the page's single check-in attempt and shows the gift if it succeeded. Waiting for the
// controller's first state comes before the check-in, and the history decides which flag checkIn()
// gets.
QCoro::Task<> autoCheckIn(QPointer<LuckyWheel> self) {
  if (!self || self->checkInExecuted()) {
    const int id = self ? self->instanceId() : 0;
    pageLog().debug(QStringLiteral("⚠️ Instance #%1: Skipping checkIn - mounted=%2, executed=%3")
                        .arg(id)
                        .arg(yesNo(static_cast<bool>(self)), yesNo(self && self->checkInExecuted())));
    co_return;
  }
  // Copied now because the completion message is logged even if the page has gone by then.
  const int id = self->instanceId();
  // Set before the first suspension, so a second call made while this one waits is skipped. It is
  // not reset on failure, so this page does not try again.
  self->markCheckInExecuted();
  pageLog().debug(QStringLiteral("🟢 Instance #%1: Starting checkIn...").arg(id));
  ProviderContainer* c = &self->container();
  auto controller = c->read(checkInControllerProvider.notifier());
  try {
    co_await readFuture(*c, checkInControllerProvider);
  } catch (...) {
    // A failed first state still leaves the check-in to try.
  }
  if (!self) co_return;
  // Without a loaded history today counts as not yet checked in.
  const auto history = c->read(checkInHistoryControllerProvider);
  Clock* clock = c->read(luckyWheelClockProvider);
  // The clock's time is converted to local time first, so the day changes at the user's midnight.
  const bool hadCheckedInToday =
      history.valueOrNull() && history.valueOrNull()->hadCheckInToday(clock->now().toLocalTime().date());
  if (!self) co_return;
  const std::optional<CheckInModel> m = co_await controller->checkIn(!hadCheckedInToday);
  pageLog().debug(QStringLiteral("🟢 Instance #%1: CheckIn completed").arg(id));
  // No result, or one without a performed check-in, ends the sequence without overlay or flight.
  if (self && m && m->checkinPerformed) co_await showTodayGift(self, m->lotteryRewards);
}

}  // namespace

// A window below the large-screen class keeps scale 1 and no inset. Otherwise the scale is the
// tighter fit of a 375 by 812 design between the insets, and at least 1: a large window of 1200 by
// 1000 gives min(1024 / 375, 1000 / 812), about 1.23.
LuckyWheel::Layout LuckyWheel::layoutFor(QSizeF window) {
  if (!QeltWindowSizeClass::fromSize(window).useLargeScreenScale()) return {1, 0, 1};
  const double inset = 88;
  const double s = std::max(1.0, std::min((window.width() - 2 * inset) / 375, window.height() / 812));
  return {s, inset, s};
}

LuckyWheel::LuckyWheel(ProviderContainer& container, LuckyWheelAppbarActions actions, QWidget* parent)
    : ConsumerWidget(container, parent), instanceId_(++instanceCounter()) {
  setObjectName("lucky_wheel_page");
  pageLog().debug(QStringLiteral("🔵 LuckyWheel initState called - Instance #%1").arg(instanceId_));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xEF, 0xEE, 0xFD));
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appbar_ = new LuckyWheelAppbar(container, std::move(actions), this);
  appbar_->setAutoFillBackground(true);
  appbar_->setPalette(pal);
  // The bar is added outside the scroll view, which keeps it in place while the body scrolls.
  column->addWidget(appbar_);
  scroll_ = new ScrollView(this, *container.read(luckyWheelClockProvider));
  scroll_->setObjectName("lucky_wheel.scroll");
  column->addWidget(scroll_, 1);
  // The page listens while it is open, so the controller and its corrections stay.
  listen(checkInControllerProvider, [](auto, auto) {});
  // Deferred to the event loop so that construction finishes first. With the page as context, the
  // call is dropped if the page is destroyed before then.
  QTimer::singleShot(0, this, [self = QPointer<LuckyWheel>(this)] {
    startTask("lucky_wheel: autoCheckIn", autoCheckIn(self));
  });
  requestBuild();
}

LuckyWheel::~LuckyWheel() {
  pageLog().debug(QStringLiteral("🔴 LuckyWheel disposed - Instance #%1").arg(instanceId_));
}

// Must run once, with layout_ already set: the wheel takes its scale from it and applyLayout()
// reads the rest. Callers guard this with bodyBuilt_.
void LuckyWheel::buildBody() {
  // Made inside the scroll view so that its children find the theme.
  auto* content = new QWidget(scroll_);
  content->setObjectName("lucky_wheel.content");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 40, 0, 0);
  column->setSpacing(0);
  // The spacers start empty and are kept in gaps_, so applyLayout() can resize them later.
  const auto gap = [&] {
    auto* item = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(item);
    return item;
  };

  // The card, with a cloud outside its top-left corner.
  auto* cardHolder = new QWidget(content);
  auto* holderLayout = new QVBoxLayout(cardHolder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  gold_ = new GoldInfoCard(container(), counterKey_, cardHolder);
  holderLayout->addWidget(gold_);
  // A child of the content rather than of the card's holder, because a widget is clipped to its
  // parent and the cloud reaches outside the holder. It is in no layout and is placed by hand.
  auto* cloud = new SvgImage(assets::svg::wheelCloudTop, QSizeF(60, 60), std::nullopt, content);
  cloud->setAttribute(Qt::WA_TransparentForMouseEvents);
  column->addWidget(cardHolder);
  gaps_[0] = gap();
  column->addWidget(new LotteryChanceButton(container(), content), 0, Qt::AlignLeft);
  gaps_[1] = gap();
  // The wheel gets the same key as the card, so both refer to one counter.
  wheel_ = new Wheel(container(), counterKey_, layout_.scale, content);
  wheelRow_ = new QHBoxLayout();
  wheelRow_->addWidget(wheel_);
  column->addLayout(wheelRow_);
  gaps_[2] = gap();
  ruleRow_ = new QHBoxLayout();
  ruleRow_->addWidget(new ActivityRuleButton(container(), content));
  column->addLayout(ruleRow_);
  gaps_[3] = gap();
  // Stored before applyLayout(), which uses this pointer along with the rows, gaps and wheel made
  // above.
  column_ = column;
  applyLayout();
  scroll_->setContent(content);
  // The cloud sits 10 left of and 30 above the card's corner, over the card.
  QTimer::singleShot(0, cloud, [cloud, cardHolder] {
    cloud->move(cardHolder->pos() + QPoint(-10, -30));
    cloud->raise();
  });
  // A provisional place for the time before the layout has run; it assumes the holder at 0, 40,
  // which is the column's top margin.
  cloud->move(-10, 40 - 30);
  cloud->raise();
  bodyBuilt_ = true;
}

// The body stays across a rescale: the wheel may be mid-draw and the card
// mid-count, so only the scale, insets and gaps change.
void LuckyWheel::applyLayout() {
  const Layout& l = layout_;
  const auto& spacing = spacingOf(this);
  // Gaps are cut to whole pixels: at a factor of 1.23, 36 becomes 44 and 44 becomes 54.
  const int gaps[4] = {static_cast<int>(36 * l.gap), static_cast<int>(spacing.lg * l.gap),
                       static_cast<int>(spacing.lg * l.gap), static_cast<int>(44 * l.gap)};
  for (int i = 0; i < 4; ++i) gaps_[i]->changeSize(0, gaps[i], QSizePolicy::Minimum, QSizePolicy::Fixed);
  const int inset = static_cast<int>(l.inset);
  wheelRow_->setContentsMargins(inset, 0, inset, 0);
  ruleRow_->setContentsMargins(inset, 0, inset, 0);
  wheel_->setScale(l.scale);
  // Resizing a spacer does not tell its layout, so without this the old gaps would stay.
  column_->invalidate();
}

void LuckyWheel::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // The window's size decides the layout, not this widget's own. The gap factor is not compared
  // below because layoutFor() gives it the same value as the scale.
  const Layout next = layoutFor(QeltWindowSizeClass::fromContext(this).size);
  if (!bodyBuilt_) {
    layout_ = next;
    buildBody();
  } else if (next.scale != layout_.scale || next.inset != layout_.inset) {
    layout_ = next;
    applyLayout();
  }
}

void LuckyWheel::build() {
  const auto value = watch(checkInControllerProvider);
  const bool animating = value.valueOrNull() && value.valueOrNull()->isAnimating;
  // Back navigation is refused while a spin or a flight runs.
  setProperty(kRefusesPopProperty, animating);
  // Covers a build that comes before the first resize; whichever comes first makes the body.
  if (!bodyBuilt_) {
    layout_ = layoutFor(QeltWindowSizeClass::fromContext(this).size);
    buildBody();
  }
}

}  // namespace zorva
