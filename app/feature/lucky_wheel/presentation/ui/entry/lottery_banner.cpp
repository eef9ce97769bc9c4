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
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr int kBannerHeight = 64;
// The lowest strip, which the home sheet covers; the texts keep above it.
constexpr int kCoveredStrip = 24;
constexpr int kMinBand = kBannerHeight - kCoveredStrip;
constexpr int kBandPadding = 6;
constexpr double kBannerWheel = 56;
constexpr double kTextLeft = 12 + kBannerWheel + 16;

QFont titleFontOf(const QWidget* w) { return textOf(w).label.withWeight(700).font(); }
QFont ctaFontOf(const QWidget* w) { return textOf(w).label.withWeight(600).font(); }

double ctaWidthOf(const QWidget* w, const QString& cta) {
  return QFontMetrics(ctaFontOf(w)).horizontalAdvance(cta) + 28;
}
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

int LotteryBanner::heightForWidth(int width) const {
  const auto t = container().read(translationsProvider);
  const double titleWidth = width - 12 - ctaWidthOf(this, t->pages().luckyWheel().guide().cta()) - 10 - kTextLeft;
  const QRect lines = QFontMetrics(titleFontOf(this))
                          .boundingRect(QRect(0, 0, std::max(1, int(titleWidth)), 10000), Qt::TextWordWrap,
                                        t->pages().luckyWheel().guide().title());
  return kCoveredStrip + std::max(kMinBand, lines.height() + 2 * kBandPadding);
}

void LotteryBanner::open() {
  if (auto router = container().read(routerProvider))
    startTask("lottery_banner: LuckyWheelRoute{}.push(*router", LuckyWheelRoute{}.push(*router));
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
  const double band = height() - kCoveredStrip;
  QRadialGradient halo(QPointF(12 + kBannerWheel / 2, height() - 28), kBannerWheel * 0.8);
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
  paintMiniWheel(p, disc_, QPointF(12 + kBannerWheel / 2, height() - kCoveredStrip), kBannerWheel, 0);
  p.restore();

  const QString cta = t->pages().luckyWheel().guide().cta();
  const QFont ctaFont = ctaFontOf(this);
  const qreal ctaWidth = ctaWidthOf(this, cta);
  const QRectF ctaRect(width() - 12 - ctaWidth, (band - 28) / 2.0 + 2, ctaWidth, 28);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFFFFC800));
  p.drawRoundedRect(ctaRect, 14, 14);
  p.setFont(ctaFont);
  p.setPen(c.purple700);
  p.drawText(ctaRect, Qt::AlignCenter, cta);
  // Two gold coins flying off the wheel.
  paintSvg(p, QRectF(12 + kBannerWheel - 4, 3, 12, 12), assets::svg::coin);
  paintSvg(p, QRectF(12 + kBannerWheel + 4, band, 9, 9), assets::svg::coin);

  // Up to two lines in the upper band.
  const QRectF titleRect(kTextLeft, 2, ctaRect.left() - 10 - kTextLeft, band);
  p.setFont(titleFontOf(this));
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
