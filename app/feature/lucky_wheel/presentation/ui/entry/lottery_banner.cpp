#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr int kBannerHeight = 64;
}

LotteryBanner::LotteryBanner(ProviderContainer& container, const QString& identifier, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(identifier);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  requestBuild();
}

void LotteryBanner::build() {
  const auto t = watch(translationsProvider);
  setAccessibleName(t->pages().luckyWheel().guide().title());
  update();
}

QSize LotteryBanner::sizeHint() const { return QSize(335, kBannerHeight); }

void LotteryBanner::open() {
  if (auto router = container().read(routerProvider)) LuckyWheelRoute{}.push(*router);
}

void LotteryBanner::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) open();
}

void LotteryBanner::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) open();
  else QWidget::keyPressEvent(e);
}

void LotteryBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const auto t = container().read(translationsProvider);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(r, 12, 12);
  QLinearGradient g(r.topLeft(), r.topRight());
  g.setColorAt(0, c.purple500);
  g.setColorAt(1, c.accentPink);
  p.fillPath(path, g);

  // A small wheel at the left: the banner's picture without any asset.
  const QRectF wheel(12, (height() - 40) / 2.0, 40, 40);
  for (int i = 0; i < 8; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(i % 2 ? c.yellow300 : c.white);
    p.drawPie(wheel, i * 45 * 16, 45 * 16);
  }
  p.setBrush(c.purple700);
  p.drawEllipse(wheel.center(), 5, 5);

  const QString cta = t->pages().luckyWheel().guide().cta();
  QFont ctaFont = text.label.font();
  const QFontMetrics ctaMetrics(ctaFont);
  const qreal ctaWidth = ctaMetrics.horizontalAdvance(cta) + 24;
  const QRectF ctaRect(width() - 12 - ctaWidth, (height() - 28) / 2.0, ctaWidth, 28);
  p.setBrush(c.white);
  p.drawRoundedRect(ctaRect, 14, 14);
  p.setFont(ctaFont);
  p.setPen(c.purple600);
  p.drawText(ctaRect, Qt::AlignCenter, cta);

  const QRectF titleRect(64, 0, ctaRect.left() - 64 - 8, height());
  p.setFont(text.subtitle.font());
  p.setPen(c.white);
  p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
             t->pages().luckyWheel().guide().title());
  if (hasFocus()) {
    p.setPen(QPen(c.white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 10, 10);
  }
}

}  // namespace zorva
