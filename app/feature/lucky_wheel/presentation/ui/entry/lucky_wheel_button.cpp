#include "feature/lucky_wheel/presentation/ui/entry/lucky_wheel_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr int kButtonSize = 48;
}

LuckyWheelButton::LuckyWheelButton(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), clock_(new QVariantAnimation(this)) {
  setObjectName("home_lucky_wheel_button");
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(kButtonSize, kButtonSize);
  // One slow turn every eight seconds, for as long as the button lives.
  clock_->setStartValue(0.0);
  clock_->setEndValue(360.0);
  clock_->setDuration(8000);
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
  if (!ui::ZorvaThemeHost::instance().disableAnimations()) clock_->start();
}

void LuckyWheelButton::hideEvent(QHideEvent* e) {
  clock_->stop();
  ConsumerWidget::hideEvent(e);
}

QSize LuckyWheelButton::sizeHint() const { return QSize(kButtonSize, kButtonSize); }

void LuckyWheelButton::open() {
  if (auto router = container().read(routerProvider)) LuckyWheelRoute{}.push(*router);
}

void LuckyWheelButton::mouseReleaseEvent(QMouseEvent* e) {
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
  p.setPen(Qt::NoPen);
  p.setBrush(c.white);
  p.drawEllipse(r);
  const QRectF disc = r.adjusted(5, 5, -5, -5);
  p.save();
  p.translate(disc.center());
  p.rotate(clock_->currentValue().toDouble());
  p.translate(-disc.center());
  for (int i = 0; i < 12; ++i) {
    p.setBrush(i % 2 ? c.purple400 : c.yellow300);
    p.drawPie(disc, i * 30 * 16, 30 * 16);
  }
  p.restore();
  p.setBrush(c.white);
  p.drawEllipse(disc.center(), 5, 5);
  if (hasFocus()) {
    p.setPen(QPen(c.purple500, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
  }
}

}  // namespace zorva
