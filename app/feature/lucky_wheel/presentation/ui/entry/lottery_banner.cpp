#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "component/asset/svg_image.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/ui/entry/mini_wheel.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_disc_painter.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr int kBannerHeight = 64;
// The band above the part the home sheet may cover.
constexpr double kBannerBand = 40;
constexpr double kBannerWheel = 56;
}  // namespace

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
  QPainterPath card;
  card.addRoundedRect(r, 16, 16);
  p.save();
  p.setClipPath(card);
  // The wheel page's violets, deep at the left where the wheel stands.
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, c.purple600);
  g.setColorAt(1, QColor::fromRgba(WheelDiscPainter::kEvenColor));
  p.fillRect(r, g);
  // A soft halo behind the wheel and two clouds at the right, as on the page.
  QRadialGradient halo(QPointF(12 + kBannerWheel / 2, 36), kBannerWheel * 0.8);
  QColor glow(Qt::white);
  glow.setAlphaF(0.28);
  halo.setColorAt(0, glow);
  halo.setColorAt(1, Qt::transparent);
  p.fillRect(r, halo);
  QColor cloud(Qt::white);
  cloud.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(cloud);
  p.drawEllipse(QPointF(width() - 40, height() - 6), 34, 22);
  p.drawEllipse(QPointF(width() - 86, height() + 2), 26, 18);
  // The wheel stands on the lower edge; the home sheet may hide its foot.
  const qreal dpr = devicePixelRatioF();
  if (disc_.isNull() || disc_.devicePixelRatio() != dpr) disc_ = miniWheelDisc(kBannerWheel, dpr);
  paintMiniWheel(p, disc_, QPointF(12 + kBannerWheel / 2, 12 + kBannerWheel / 2), kBannerWheel, 0);
  p.restore();

  const QString cta = t->pages().luckyWheel().guide().cta();
  const QFont ctaFont = text.label.withWeight(600).font();
  const QFontMetrics ctaMetrics(ctaFont);
  const qreal ctaWidth = ctaMetrics.horizontalAdvance(cta) + 28;
  const QRectF ctaRect(width() - 12 - ctaWidth, (kBannerBand - 28) / 2.0 + 2, ctaWidth, 28);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFFFFC800));
  p.drawRoundedRect(ctaRect, 14, 14);
  p.setFont(ctaFont);
  p.setPen(c.purple700);
  p.drawText(ctaRect, Qt::AlignCenter, cta);
  // Two gold coins flying off the wheel.
  paintSvg(p, QRectF(12 + kBannerWheel - 4, 3, 12, 12), assets::svg::coin);
  paintSvg(p, QRectF(12 + kBannerWheel + 4, 40, 9, 9), assets::svg::coin);

  // Up to two lines in the upper band.
  const double left = 12 + kBannerWheel + 16;
  const QRectF titleRect(left, 2, ctaRect.left() - 10 - left, kBannerBand);
  QFont titleFont = text.label.withWeight(700).font();
  p.setFont(titleFont);
  p.setPen(c.white);
  p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
             t->pages().luckyWheel().guide().title());
  if (hasFocus()) {
    p.setPen(QPen(c.white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 14, 14);
  }
}

}  // namespace zorva
