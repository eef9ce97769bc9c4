/*
 * Runs the lucky wheel: it draws the disc, spins it, fetches the prize and plays what follows. A
 * draw first starts an endless spin, then asks the controller for a prize and replans the spin so
 * that it stops on it; a short delay after the stop, the waiting draw resumes and shows the gift
 * overlay. The spin plan, angle_ and one completer are shared by these steps, so a replanned spin
 * still ends the same wait. A tap on the paw during a spin slows it down. Timers run on clock_,
 * and build() turns provider state into the button, the bubble and the lit segment.
 */
#include "feature/lucky_wheel/presentation/ui/wheel/wheel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>
#include <numbers>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_button.h"
#include "component/lottie/lottie_animation.h"
#include "component/lottie/lottie_composition.h"
#include "component/row/qelt_vip_card.h"
#include "component/text/animated_counter.h"
#include "component/tooltip/qelt_tooltip.h"
#include "core/localization/translations_provider.h"
#include "core/preferences/preferences.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/art/reward_art.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "feature/lucky_wheel/presentation/ui/flying/flying_widget_animation.h"
#include "feature/lucky_wheel/presentation/ui/overlay/auto_exchange_pure_vip_overlay.h"
#include "feature/lucky_wheel/presentation/ui/overlay/gift_win_overlay.h"
#include "feature/lucky_wheel/presentation/ui/sheet/addition_lottery_chance_bottom_sheet.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_disc_painter.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_segments.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTopInset = 16;  // room for the pointer above the disc
constexpr double kButtonGap = 12;
constexpr double kButtonWidth = 240;

// The array holds 12 labels, so kWheelSegmentCount must not exceed 12. The result also serves as a
// cache key in discPainter().
std::array<QString, 12> segmentLabels(const Translations& t) {
  std::array<QString, 12> out;
  for (int i = 0; i < kWheelSegmentCount; ++i) out[i] = wheelSegments[i].wheelLabel(t);
  return out;
}

// The draw as one sequence; every step after a wait checks that the view lives.
QCoro::Task<> drawLottery(QPointer<Wheel> self, std::shared_ptr<CheckInController> controller,
                          std::shared_ptr<WheelController> wheel) {
  // The controller's state and the view's animation are started as a pair, here and again once the
  // prize is known. Without a prize the spin repeats, so it can cover a request of unknown length.
  // `self` is used unchecked here because nothing has been awaited yet.
  wheel->startSpin(std::nullopt);
  startTask("wheel: startSpin", self->startSpin(std::nullopt));
  const std::optional<LotteryRewardModel> prize = co_await controller->lottery();
  if (!prize) {
    // The view's part is skipped when it is gone, but endAnimation() runs either way, since the
    // controller outlives the view here and was marked as animating by startSpin().
    if (self) self->stopAfterFailedDraw();
    controller->endAnimation();
    co_return;
  }
  if (!self) co_return;
  wheel->startSpin(*prize);
  // This wait ends a short delay after the disc has stopped, when onSpinCompleted() completes the
  // shared completer, not at the moment of the stop itself.
  co_await self->startSpin(*prize);
  if (!self) co_return;
  self->finishDrawing(*prize);
}

QCoro::Task<> showGiftWin(QPointer<Wheel> self, LotteryRewardModel prize,
                          std::function<void(const LotteryRewardModel&)> accept) {
  ProviderContainer* c = &self->container();
  co_await showRewardOverlay(self, [c, prize](QWidget* r) { return new GiftWinOverlay(*c, prize, r); });
  // `accept` calls into the wheel through a raw pointer, so it may run only while the view lives.
  // The overlay can stay open longer than that.
  if (self) accept(prize);
}

QCoro::Task<> showExchange(QPointer<Wheel> self, CounterKey key) {
  ProviderContainer* c = &self->container();
  co_await showRewardOverlay(self, [c, key](QWidget* r) { return new AutoExchangePureVipOverlay(*c, key, r); });
}

}  // namespace

// The disc with the clouds behind it; the disc itself only turns a cached pixmap.
class Wheel::DiscArea : public QWidget {
 public:
  explicit DiscArea(Wheel* wheel) : QWidget(wheel), wheel_(wheel) {
    setObjectName("wheel_disc_area");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    wheel_->paintDiscArea(p);
  }

 private:
  Wheel* wheel_;
};

// What lies in front of the paw: a cloud that takes no input and the pointer.
class Wheel::FrontLayer : public QWidget {
 public:
  explicit FrontLayer(Wheel* wheel) : QWidget(wheel), wheel_(wheel) {
    // This layer covers the paw and, at scale 1, reaches 24 below the disc while the button starts
    // at 12 below it. If it took mouse input, it would swallow taps meant for both.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = wheel_->scale();
    const double d = WheelDiscPainter::kDiameter * s;
    const double cx = width() / 2.0;
    paintSvg(p, QRectF(cx - d / 2 - 24 * s, d - 40 * s, 60 * s, 60 * s), assets::svg::wheelCloudTop);
    paintSvg(p, QRectF(cx - 12 * s, 0, 24 * s, 40 * s), assets::svg::wheelPointer);
  }

 private:
  Wheel* wheel_;
};

// "n remaining" in a pill at the button's upper right.
class Wheel::ChanceBubble : public QWidget {
 public:
  explicit ChanceBubble(QWidget* parent) : QWidget(parent) {
    setObjectName("wheel_remaining_chance");
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setText(const QString& text, double scale) {
    text_ = text;
    scale_ = scale;
    setAccessibleName(text);
    QFont f = textOf(this).caption.withWeight(500).font();
    // A pixel size must be above zero, so a very small scale is held at 1. At scale 1.5 the font
    // is 18 pixels.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * scale))));
    font_ = f;
    const QFontMetricsF fm(f);
    // The widget fits its text: 10 units of padding on either side, and a 24 unit pill plus a 5
    // unit tail. At scale 1.5 that is 43.5, rounded up to 44. As the width changes with the text,
    // layoutChildren() has to run afterwards to centre the bubble again.
    setFixedSize(QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(text) + 20 * scale)),
                       static_cast<int>(std::ceil(24 * scale + 5 * scale))));
    update();
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale_;
    const QRectF pill(0, 0, width(), 24 * s);
    p.setPen(QPen(Qt::white, 1.5 * s));
    p.setBrush(colorsOf(this).accentPink);
    // The inset of 0.75 is half the pen width of 1.5, which keeps the whole outline inside the
    // widget instead of clipping its outer half.
    p.drawRoundedRect(pill.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s), 12 * s, 12 * s);
    QPainterPath tail;
    // The tail starts one pixel inside the pill so that no gap shows between them. It is filled
    // with the same brush and has no outline.
    tail.moveTo(width() / 2.0 - 5 * s, pill.bottom() - 1);
    tail.lineTo(width() / 2.0, height());
    tail.lineTo(width() / 2.0 + 5 * s, pill.bottom() - 1);
    p.setPen(Qt::NoPen);
    p.drawPath(tail);
    p.setPen(Qt::white);
    p.setFont(font_);
    p.drawText(pill, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  double scale_ = 1;
  QFont font_;
};

Wheel::Wheel(ProviderContainer& container, CounterKey counterKey, double scale, QWidget* parent)
    : ConsumerWidget(container, parent),
      counterKey_(std::move(counterKey)),
      scale_(scale),
      clock_(&luckyWheelClockOf(parent ? parent : this)) {
  setObjectName("wheel");
  // A clock from the provider replaces the one found through the parent. This must come before the
  // tail and the button are created, because both are handed *clock_ and should run on the same
  // time as the spin.
  if (Clock* c = container.read(luckyWheelClockProvider)) clock_ = c;
  area_ = new DiscArea(this);
  discTarget_ = new AnimationTarget(AnimationTarget::kLuckyWheelContainer, nullptr, this);
  discTarget_->setAttribute(Qt::WA_TransparentForMouseEvents);

  LottieAnimationParams lp;
  lp.assetPath = assets::animation::tail.path;
  lp.width = 110 * scale_;
  lp.height = 110 * scale_;
  lp.driven = true;
  lp.onLoaded = [this](const LottieComposition& c) {
    // A composition without a positive length leaves the default duration in place, as playTail()
    // divides by it.
    if (c.duration().count() > 0) tailDuration_ = c.duration();
  };
  tail_ = new LottieAnimation(lp, nullptr, *clock_);
  // The animation lets the mouse through, so the release arrives at pawTarget_, which is where the
  // event filter sits.
  tail_->setAttribute(Qt::WA_TransparentForMouseEvents);
  pawTarget_ = new AnimationTarget(AnimationTarget::kWheelPaw, tail_, this);
  pawTarget_->setAccessibleName(QStringLiteral("wheel_paw"));
  pawTarget_->setCursor(Qt::PointingHandCursor);
  pawTarget_->installEventFilter(this);
  new HapticTap(pawTarget_, HapticFeedbackType::lightImpact);
  front_ = new FrontLayer(this);

  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  button_ = new QeltButton(bp, this, *clock_);
  button_->setObjectName("wheel.drawNow");
  bubble_ = new ChanceBubble(this);

  // Only the stop of a spin towards a prize completes; the pending cycle repeats.
  requestBuild();
}

Wheel::~Wheel() {
  // A draw waiting on the spin resumes, finds the view gone and ends.
  if (spinCompleter_ && !spinCompleter_->isCompleted()) spinCompleter_->complete();
}

std::shared_ptr<CheckInController> Wheel::checkIn() const {
  return container().read(checkInControllerProvider.notifier());
}
std::shared_ptr<WheelController> Wheel::wheelController() const {
  return container().read(wheelControllerProvider.notifier());
}

bool Wheel::isSpinRunning() const { return spinTicker_.isActive(); }
QWidget* Wheel::paw() const { return pawTarget_; }
QWidget* Wheel::disc() const { return discTarget_; }

// A segment lights up from the completed state until the controller is reset, and not while the
// disc is still turning.
std::optional<int> Wheel::litSegment() const {
  if (wheelState_.kind == WheelState::Kind::completed && wheelState_.reward)
    return selectedGiftIndex(*wheelState_.reward);
  return std::nullopt;
}

WheelDiscPainter& Wheel::discPainter() {
  // The labels change with the locale only (build() keeps them).
  const qreal dpr = devicePixelRatioF();
  // The painter is built again when the scale, the labels or the pixel ratio differ, for example
  // after a move to a screen of another density. The angle is not part of the key, so spinning
  // reuses the cached disc.
  if (!painter_ || !painter_->matches(scale_, labels_, dpr))
    painter_ = std::make_unique<WheelDiscPainter>(scale_, labels_, dpr);
  return *painter_;
}

// Adds up what layoutChildren() places from top to bottom: inset, disc, gap, button and a small
// margin. A change to one of those positions needs the same change here, or the button may be cut
// off.
int Wheel::preferredHeight() const {
  return static_cast<int>(std::ceil((kTopInset + WheelDiscPainter::kDiameter + kButtonGap) * scale_)) +
         button_->sizeHint().height() + static_cast<int>(8 * scale_);
}

QSize Wheel::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(WheelDiscPainter::kDiameter * scale_)), preferredHeight());
}

void Wheel::paintDiscArea(QPainter& p) {
  const double s = scale_;
  const double d = WheelDiscPainter::kDiameter * s;
  const double cx = area_->width() / 2.0;
  const qreal dpr = devicePixelRatioF();
  // The two clouds behind the disc, one tinted, drawn once per scale.
  if (cloud_.isNull() || cloudScale_ != s || cloud_.devicePixelRatio() != dpr) {
    cloudScale_ = s;
    cloud_ = rewardPicturePixmap(RewardPicture::wheelCloud, QSizeF(100 * s, 50 * s), dpr);
    tintedCloud_ = rewardPicturePixmap(RewardPicture::wheelCloud, QSizeF(90 * s, 45 * s), dpr);
    QPainter tp(&tintedCloud_);
    // SourceIn keeps the cloud's own transparency and replaces its colour, so the tint covers the
    // cloud's shape and not the whole rectangle.
    tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor tint = colorsOf(this).purple200;
    tint.setAlphaF(0.55);
    tp.fillRect(tintedCloud_.rect(), tint);
  }
  p.drawPixmap(QPointF(cx + d / 2 - 70 * s, 10 * s), cloud_);
  p.drawPixmap(QPointF(cx - d / 2 - 40 * s, d * 0.55), tintedCloud_);
  discPainter().paint(p, QPointF(cx, d / 2), angle_, litSegment());
}

void Wheel::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  // The bubble is resized before the layout runs, because its position is worked out from its
  // width and height.
  bubble_->setText(bubble_->text(), scale_);
  setMinimumHeight(preferredHeight());
  updateGeometry();
  layoutChildren();
  area_->update();
  front_->update();
}

void Wheel::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  layoutChildren();
}

void Wheel::layoutChildren() {
  const double s = scale_;
  const double d = WheelDiscPainter::kDiameter * s;
  const int top = static_cast<int>(kTopInset * s);
  const int w = width();
  area_->setGeometry(0, top, w, static_cast<int>(std::ceil(d)));
  discTarget_->setGeometry(static_cast<int>((w - d) / 2), top, static_cast<int>(d), static_cast<int>(d));
  const double pawSide = 110 * s;
  // The paw's centre lies 115 units right of the middle and its lower edge 23 units above the
  // disc's bottom. For a width of 400 at scale 1 its left edge is 200 + 115 - 55 = 260.
  pawTarget_->setGeometry(static_cast<int>(w / 2.0 + 115 * s - pawSide / 2), static_cast<int>(top + d - 23 * s - pawSide),
                          static_cast<int>(pawSide), static_cast<int>(pawSide));
  front_->setGeometry(0, 0, w, static_cast<int>(top + d + 24 * s));
  const int bh = button_->sizeHint().height();
  const int bw = static_cast<int>(kButtonWidth * s);
  const QRect button((w - bw) / 2, static_cast<int>(top + d + kButtonGap * s), bw, bh);
  button_->setGeometry(button);
  // This is the point for the tip of the bubble's tail. QRect::bottom() is one less than the true
  // lower edge, hence the + 1. With a width of 400 at scale 1 the button spans 80 to 319, its
  // centre is 199 and the tip lands at x = 281.
  const QPointF anchor(button.center().x() + 82 * s, button.bottom() + 1 - 76 * s);
  bubble_->move(static_cast<int>(anchor.x() - bubble_->width() / 2.0), static_cast<int>(anchor.y() - bubble_->height()));
  // The order matters: the front layer goes over the paw and the button, then the bubble goes over
  // the front layer.
  front_->raise();
  bubble_->raise();
}

void Wheel::build() {
  const auto t = watch(translationsProvider);
  const auto checkInValue = watch(checkInControllerProvider);
  // Other methods use this copy of the wheel's state, so what they see is as of the latest build.
  wheelState_ = watch(wheelControllerProvider);
  const CheckInState* s = checkInValue.valueOrNull();
  labels_ = segmentLabels(*t);
  // The current parameters are the starting point, so settings not assigned below are kept.
  QeltButtonParams bp = button_->qeltParams();
  bp.text = t->pages().luckyWheel().wheel().drawNow();
  bp.size = ButtonSize::large;
  bp.isLoading = isDrawing_;
  // The button stays disabled while either controller reports motion, which also covers prize
  // flights that start after the wheel has stopped.
  bp.disabled = wheelState_.isSpinning() || (s && s->isAnimating);
  bp.onPressed = [this] { onDrawTap(); };
  button_->setParams(bp);
  bubble_->setText(t->pages().luckyWheel().wheel().remainingChance(QString::number(s ? s->totalLotteryBalance() : 0)),
                   scale_);
  setMinimumHeight(preferredHeight());
  layoutChildren();
  area_->update();
}

bool Wheel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pawTarget_ && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    // A press that is dragged off the paw before release does not count as a tap, and neither does
    // another mouse button. The release is consumed all the same.
    if (me->button() == Qt::LeftButton && pawTarget_->rect().contains(me->position().toPoint())) onPawTap();
    return true;
  }
  return ConsumerWidget::eventFilter(watched, event);
}

QCoro::Task<> Wheel::startSpin(std::optional<LotteryRewardModel> prize, bool isSlowSpin) {
  checkIn()->markAnimating();
  // Slowness sticks: once the paw has slowed a pending spin, the later spin towards the prize is
  // slow as well. The flag is cleared after the idle delay or by a failed draw.
  isSlowSpin_ = isSlowSpin || isSlowSpin_;
  // A running disc goes on from where it is, reduced to less than one turn: an angle of 20 becomes
  // 20 - 3 * 6.283, about 1.15, which looks the same. A disc at rest starts from 0.
  const double start = spinTicker_.isActive() ? std::fmod(angle_, kTwoPi) : 0.0;
  // An unfinished completer is kept, so the pending spin, the prize spin and a slowed spin all
  // wait on the same one and end together. A new one here would leave the earlier waits without an
  // end.
  if (!spinCompleter_ || spinCompleter_->isCompleted()) spinCompleter_.emplace();
  const int turns = isSlowSpin_ ? kSlowTurns : kFastTurns;
  plan_.duration = isSlowSpin_ ? kSlowSpin : kFastSpin;
  plan_.from = start;
  plan_.repeat = !prize.has_value();
  // A pending cycle covers whole turns, so its end looks like its beginning and the repeat shows
  // no jump. A prize has its own final angle, which does not depend on where the spin starts.
  plan_.to = prize ? rotationAngle(*prize, turns) : start + turns * kTwoPi;
  plan_.startedAt = clock_->elapsed();
  angle_ = start;
  spinTicker_ = clock_->startTimer(Milliseconds(16), [this] { tick(); }, true);
  // The stop lands on the plan's last moment, not on the next frame after it.
  stopTimer_ = {};
  if (prize) stopTimer_ = clock_->startTimer(plan_.duration, [this] { finishSpin(); });
  area_->update();
  requestBuild();
  // The spin's completer, not this view, resumes the waiting draw.
  Completer<> completer = *spinCompleter_;
  co_await completer.wait();
}

void Wheel::tick() {
  const double elapsed = static_cast<double>((clock_->elapsed() - plan_.startedAt).count());
  const double duration = static_cast<double>(plan_.duration.count());
  // A duration of zero counts as finished at once and avoids the division.
  double t = duration > 0 ? elapsed / duration : 1;
  if (plan_.repeat) {
    // Keeps the fraction of the current cycle, so 2.25 cycles give 0.25. The pending spin runs at
    // an even speed, while the prize spin below eases out.
    t -= std::floor(t);
    angle_ = plan_.from + (plan_.to - plan_.from) * t;
  } else if (t >= 1) {
    finishSpin();
    return;
  } else {
    angle_ = plan_.from + (plan_.to - plan_.from) * rewardEaseOut().valueForProgress(t);
  }
  area_->update();
}

void Wheel::finishSpin() {
  // Both the frame ticker and the stop timer can arrive here. The first one cancels the ticker, so
  // a second call returns and the completion steps run once per spin.
  if (plan_.repeat || !spinTicker_.isActive()) return;
  angle_ = plan_.to;
  spinTicker_.cancel();
  stopTimer_.cancel();
  area_->update();
  onSpinCompleted();
}

void Wheel::onSpinCompleted() {
  wheelController()->complete();
  // The delay leaves the lit segment in view before the draw resumes and its overlay opens. The
  // idle timer starts when this one fires, so the highlight is cleared after both delays added
  // together.
  overlayTimer_ = clock_->startTimer(kOverlayDelay, [this] {
    checkIn()->endAnimation();
    if (spinCompleter_ && !spinCompleter_->isCompleted()) spinCompleter_->complete();
    idleTimer_ = clock_->startTimer(kIdleDelay, [this] {
      isSlowSpin_ = false;
      wheelController()->reset();
    });
  });
}

void Wheel::stopAfterFailedDraw() {
  spinTicker_.cancel();
  stopTimer_.cancel();
  wheelController()->reset();
  isDrawing_ = false;
  isSlowSpin_ = false;
  // Releases the pending startSpin() task, which would otherwise wait on, since a repeating spin
  // does not complete by itself.
  if (spinCompleter_ && !spinCompleter_->isCompleted()) spinCompleter_->complete();
  requestBuild();
}

void Wheel::finishDrawing(const LotteryRewardModel& prize) {
  isDrawing_ = false;
  requestBuild();
  startTask("wheel: showGiftWin",
            showGiftWin(this, prize, [this](const LotteryRewardModel& p) { handleGiftWinAccept(p); }));
}

void Wheel::onDrawTap() {
  const auto value = container().read(checkInControllerProvider);
  const CheckInState* s = value.valueOrNull();
  // Before the first check-in state there is nothing to draw with.
  if (!s || isDrawing_ || wheelState_.isSpinning()) return;
  if (s->totalLotteryBalance() == 0) {
    openGetLotteryChanceSheet(this, container());
    return;
  }
  QeltTooltip::hideAll();
  if (!container().read(Preferences::isPawClicked)) {
    const auto t = container().read(translationsProvider);
    showPawTip(t->pages().luckyWheel().wheel().touchTail(), true);
  }
  // Set before the task starts, so a second tap is refused even if the wheel's state has not yet
  // reached this view through a build.
  isDrawing_ = true;
  requestBuild();
  startTask("wheel: drawLottery", drawLottery(this, checkIn(), wheelController()));
}

void Wheel::showPawTip(const QString& text, bool shifted) {
  QeltTooltipConfig tip;
  tip.position = QeltTooltipPosition::topCenter;
  tip.showDelay = 0;
  tip.autoHideDuration = 2000;
  if (shifted) tip.offset = QPointF(-20 * scale_, 8 * scale_);
  QeltTooltip::showText(this, pawTarget_, text, tip);
}

void Wheel::onPawTap() {
  // The first tap is remembered whether or not the wheel is spinning, and from then on a draw no
  // longer shows the hint about the paw.
  if (!container().read(Preferences::isPawClicked)) {
    auto prefs = container().read(Preferences::isPawClicked.notifier());
    startTask("wheel: update", prefs->update(true));
  }
  if (wheelState_.isSpinning()) {
    playTail();
    // The tail plays again on later taps, but the spin is slowed once. Each call to startSpin()
    // begins a full new duration, so repeated taps would otherwise keep putting off the stop. The
    // reward is passed along so that a known prize stays the target.
    if (!isSlowSpin_) startTask("wheel: startSpin", startSpin(wheelState_.reward, true));
    return;
  }
  const auto t = container().read(translationsProvider);
  showPawTip(t->pages().luckyWheel().wheel().notReady(), false);
}

void Wheel::playTail() {
  // A new start time and progress 0 make a tap during playback begin again. With a duration of
  // 2000 ms, 500 ms give a progress of 0.25.
  tailStartedAt_ = clock_->elapsed();
  tail_->setProgress(0);
  tailTicker_ = clock_->startTimer(Milliseconds(16), [this] {
    const double p = static_cast<double>((clock_->elapsed() - tailStartedAt_).count()) /
                     static_cast<double>(std::max<long long>(1, tailDuration_.count()));
    tail_->setProgress(std::min(1.0, p));
    // The ticker ends after the last frame has been set to exactly 1, because the progress is
    // clamped before it is applied.
    if (p >= 1) tailTicker_.cancel();
  }, true);
}

void Wheel::handleGiftWinAccept(const LotteryRewardModel& prize) {
  const auto value = container().read(checkInControllerProvider);
  // A copy is taken because the provider's value can change during the flight. Whether coins were
  // exchanged is decided from this moment, while the balance is read again when the counter is
  // updated.
  const std::optional<CheckInState> atStart =
      value.valueOrNull() ? std::optional<CheckInState>(*value.valueOrNull()) : std::nullopt;
  auto controller = checkIn();
  ProviderContainer* c = &container();
  if (prize.giftType == LotteryGiftType::coin) {
    const bool exchanged = atStart && atStart->coinMembershipBalanceChangeId.has_value();
    CounterKey key = counterKey_;
    QPointer<Wheel> self(this);
    flyCoin(
        this, svgPixmap(assets::svg::coin, QSizeF(80, 80), devicePixelRatioF()),
        [self, controller, exchanged, key] {
          controller->endAnimation();
          // The controller is released before this check, so its animation ends even if the wheel
          // has gone. The exchange overlay needs the view and is therefore skipped without it.
          if (!self) return;
          self->exchangeTimer_ = self->clock_->startTimer(Milliseconds(100), [self, exchanged, key] {
            if (self && exchanged) startTask("wheel: showExchange", showExchange(self, key));
          });
        },
        [c, controller, exchanged, key] {
          // After an exchange the counter runs to 100; otherwise it runs to the latest balance, or
          // to 0 if there is no check-in value. The key and the counter behind it may both be
          // empty, in which case no counter moves.
          std::int64_t target = 100;
          if (!exchanged) {
            const auto now = c->read(checkInControllerProvider);
            target = now.valueOrNull() ? now.valueOrNull()->latestCoinBalance : 0;
          }
          if (key && *key) (*key)->animateTo(static_cast<int>(target));
          controller->startAnimation();
        });
    return;
  }
  // Prizes of a type other than coin take this path and fly as a membership card. The callback
  // holds the controller and not the view, so it does not depend on the wheel still being there.
  const QPixmap card = assetPixmap(QeltVipCard::imageFor(GiftWinOverlay::membershipCard(prize.giftType)),
                                   QSizeF(303, 202), devicePixelRatioF());
  flyMembershipCard(this, *c, card, [controller] { controller->startAnimation(); });
}

}  // namespace zorva
