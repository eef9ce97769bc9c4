/*
 * Shows a small round button with a slowly turning wheel that opens the lucky wheel page on a
 * click, Enter or Space. A looping animation serves as the clock: its value changes ask for a
 * repaint, and paintEvent() reads the current value as the wheel's angle. Showing and hiding the
 * widget start and stop that clock, so it costs no repaints while hidden.
 */
#include "feature/lucky_wheel/presentation/ui/entry/lucky_wheel_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/entry/mini_wheel.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr int kButtonSize = 48;
constexpr double kButtonWheel = 36;
}  // namespace

LuckyWheelButton::LuckyWheelButton(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), clock_(new QVariantAnimation(this)) {
  setObjectName("home_lucky_wheel_button");
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(kButtonSize, kButtonSize);
  // One slow turn every eight seconds, for as long as the button lives.
  clock_->setStartValue(0.0);
  // The end angle looks the same as the start, so the jump from 360 back to 0 does not show. Two
  // seconds into a turn the wheel stands at 90 degrees.
  clock_->setEndValue(360.0);
  clock_->setDuration(8000);
  // A count of -1 repeats until stop() is called, which hideEvent() does.
  clock_->setLoopCount(-1);
  connect(clock_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  requestBuild();
}

void LuckyWheelButton::build() {
  const auto t = watch(translationsProvider);
  setAccessibleName(t->pages().luckyWheel().guide().title());
}

void LuckyWheelButton::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  // The setting is read at this moment; turning animations off while the button is visible does
  // not stop a running clock until it is hidden. A restart begins at 0 again.
  if (!ui::ZorvaThemeHost::instance().disableAnimations()) clock_->start();
}

void LuckyWheelButton::hideEvent(QHideEvent* e) {
  clock_->stop();
  ConsumerWidget::hideEvent(e);
}

QSize LuckyWheelButton::sizeHint() const { return QSize(kButtonSize, kButtonSize); }

// Reports the clock's real state, so it is false while hidden and when animations are disabled.
bool LuckyWheelButton::isTurning() const { return clock_->state() == QAbstractAnimation::Running; }

void LuckyWheelButton::open() {
  if (auto router = container().read(routerProvider))
    startTask("lucky_wheel_button: LuckyWheelRoute{}.push(*router", LuckyWheelRoute{}.push(*router));
}

void LuckyWheelButton::mouseReleaseEvent(QMouseEvent* e) {
  // A release outside the button opens nothing, so a press can be cancelled by sliding away.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
}

void LuckyWheelButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) open();
  else QWidget::keyPressEvent(e);
}

void LuckyWheelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  // A white puck with a soft violet edge, like the wheel page's round buttons.
  p.setPen(QPen(c.purple100, 1));
  p.setBrush(c.white);
  p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
  const qreal dpr = devicePixelRatioF();
  // The disc is drawn once per pixel ratio and reused; a turn changes the angle passed below and
  // not the cached picture.
  if (disc_.isNull() || disc_.devicePixelRatio() != dpr) disc_ = miniWheelDisc(kButtonWheel, dpr);
  paintMiniWheel(p, disc_, QPointF(width() / 2.0, height() / 2.0 + 2), kButtonWheel,
                 clock_->currentValue().toDouble());
  if (hasFocus()) {
    p.setPen(QPen(c.purple500, 2));
    p.setBrush(Qt::NoBrush);
    // The focus ring lies just inside the puck's edge, because painting is cut off at the widget's
    // bounds.
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
  }
}

}  // namespace zorva
