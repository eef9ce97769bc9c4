/*
 * Lays out and paints a clickable banner whose title and button text are child labels over a
 * hand-painted card. build() fills the labels from the translations and calls place(), which also
 * runs on every resize; both get their geometry from arrange(). heightForWidth() asks the same
 * arrange() for the natural height, so measuring and placing follow the same rules. paintEvent()
 * draws the background, the wheel and the button's pill, taking the pill's place from the label,
 * so the labels must be placed before the pill can be right. A click or a key press ends in
 * open().
 */
#include "feature/lucky_wheel/presentation/ui/entry/lottery_banner.h"

#include <QKeyEvent>
#include <QLabel>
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
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/wheel/wheel_disc_painter.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {
constexpr int kBannerHeight = 64;
// The lowest strip, which the home sheet covers; the texts keep above it.
constexpr int kCoveredStrip = 24;
// 64 - 24 leaves a band of at least 40 for the texts.
constexpr int kMinBand = kBannerHeight - kCoveredStrip;
constexpr int kBandPadding = 8;
constexpr int kBannerEdge = 12;
constexpr int kTitleGap = 10;
constexpr int kCtaHeight = 28;
constexpr double kBannerWheel = 56;
// 12 + 56 + 16 = 84: the title starts to the right of the wheel with a gap of 16.
constexpr int kTextLeft = kBannerEdge + int(kBannerWheel) + 16;

// From the roomiest to the tightest: the title's size, the button text's
// size and the button's padding at each side. The first that holds the
// title on two lines, without breaking a word, is taken.
struct BannerStep {
  double title;
  double cta;
  int ctaPadding;
};
constexpr BannerStep kBannerSteps[] = {{14, 14, 14}, {13, 14, 14}, {13, 13, 10}, {12, 12, 10}};

QFont bannerFontOf(const QWidget* w, double size, int weight) {
  AppTextStyle style = textOf(w).label.withWeight(weight);
  style.fontSize = size;
  return style.font();
}

int bannerLinesHeight(const QFontMetrics& m, const QString& text, int width) {
  // The very large height leaves the width as the one limit, so the result is the full height of
  // the wrapped text. The width is kept at 1 or more because a narrow banner can leave nothing for
  // the title.
  return m.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

// Word wrap does not break a word that is too long; it sticks out while the line count still looks
// fine. The height test alone would miss that, so words are measured one by one.
bool bannerWordsFit(const QFontMetrics& m, const QString& text, int width) {
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
    if (m.horizontalAdvance(word) > width) return false;
  return true;
}
}  // namespace

LotteryBanner::LotteryBanner(ProviderContainer& container, const QString& identifier, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(identifier);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Clicks go through the labels to the banner.
  title_ = new QLabel(this);
  title_->setObjectName(identifier + QStringLiteral(".title"));
  title_->setWordWrap(true);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cta_ = new QLabel(this);
  cta_->setObjectName(identifier + QStringLiteral(".cta"));
  cta_->setAlignment(Qt::AlignCenter);
  // Plain text keeps any markup characters in a translation from being read as formatting.
  for (QLabel* label : {title_, cta_}) {
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  requestBuild();
}

void LotteryBanner::build() {
  const auto t = watch(translationsProvider);
  const auto& c = colorsOf(this);
  setAccessibleName(t->pages().luckyWheel().guide().title());
  title_->setText(keepDashesWithWords(t->pages().luckyWheel().guide().title()));
  cta_->setText(t->pages().luckyWheel().guide().cta());
  QPalette titlePalette = title_->palette();
  titlePalette.setColor(QPalette::WindowText, c.white);
  title_->setPalette(titlePalette);
  QPalette ctaPalette = cta_->palette();
  ctaPalette.setColor(QPalette::WindowText, c.purple700);
  cta_->setPalette(ctaPalette);
  // New texts change the measured widths, so the labels are placed again even though the banner's
  // size is the same.
  place();
  update();
}

QSize LotteryBanner::sizeHint() const { return QSize(335, kBannerHeight); }

// A height of 0 asks arrange() for the height the title needs instead of fitting it to a given
// one.
int LotteryBanner::heightForWidth(int width) const { return arrange(width, 0).height; }

LotteryBanner::Arrangement LotteryBanner::arrange(int width, int height) const {
  // From the texts themselves: the home page asks for the height when the
  // language changes, before this banner has built again.
  const auto t = container().read(translationsProvider);
  const QString title = keepDashesWithWords(t->pages().luckyWheel().guide().title());
  const QString cta = t->pages().luckyWheel().guide().cta();
  Arrangement a;
  int titleWidth = 1;
  int titleHeight = 0;
  for (const BannerStep& step : kBannerSteps) {
    a.titleFont = bannerFontOf(this, step.title, 700);
    a.ctaFont = bannerFontOf(this, step.cta, 600);
    const int ctaWidth = QFontMetrics(a.ctaFont).horizontalAdvance(cta) + 2 * step.ctaPadding;
    // Its vertical place is set at the end, once the band is known. With a 60 px text and 14 px
    // padding at width 335, the button is 88 wide and starts at 235, which leaves the title 235 -
    // 10 - 84 = 141.
    a.cta = QRectF(width - kBannerEdge - ctaWidth, 0, ctaWidth, kCtaHeight);
    const QFontMetrics m(a.titleFont);
    titleWidth = std::max(1, int(a.cta.left()) - kTitleGap - kTextLeft);
    titleHeight = bannerLinesHeight(m, title, titleWidth);
    // Measures two real lines in the current font, because the limit shrinks along with the
    // title's size.
    const int twoLines = m.boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("X\nX")).height();
    // If no step passes, the loop runs out and the values of the tightest one stay in use, with as
    // many title lines as it takes.
    if (titleHeight <= twoLines && bannerWordsFit(m, title, titleWidth)) break;
  }
  // A given height fixes the band: 64 leaves 40. Otherwise the title decides: 34 px of text needs
  // 34 + 16 = 50 and gives a banner of 74, while 17 px stays at the minimum of 40 and gives 64.
  const int band =
      height > 0 ? std::max(0, height - kCoveredStrip) : std::max(kMinBand, titleHeight + 2 * kBandPadding);
  a.height = band + kCoveredStrip;
  // Left-aligned lines as even as their number allows.
  const int lines = balancedWrapWidth(QFontMetrics(a.titleFont), title, titleWidth);
  // A title taller than the band starts at the top and is cut to the band's height, so it does not
  // run into the covered strip.
  a.title = QRect(kTextLeft, std::max(0, (band - titleHeight) / 2), lines, std::min(titleHeight, band));
  a.cta.moveTop((band - kCtaHeight) / 2.0);
  return a;
}

void LotteryBanner::place() {
  const Arrangement a = arrange(width(), height());
  title_->setFont(a.titleFont);
  title_->setGeometry(a.title);
  cta_->setFont(a.ctaFont);
  // Rounds outwards to whole pixels, so the label is not smaller than the measured button.
  cta_->setGeometry(a.cta.toAlignedRect());
}

void LotteryBanner::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  place();
}

void LotteryBanner::open() {
  // Without a router the tap does nothing.
  if (auto router = container().read(routerProvider))
    startTask("lottery_banner: LuckyWheelRoute{}.push(*router", LuckyWheelRoute{}.push(*router));
}

void LotteryBanner::mouseReleaseEvent(QMouseEvent* e) {
  // The release point is checked because the widget keeps receiving the mouse while the button is
  // held; sliding off before letting go cancels the tap.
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
  // Half a pixel of inset puts the card's outline on pixel centres.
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
  // The disc is kept between paints and made again when the pixel ratio changes, for example after
  // a move to another screen.
  if (disc_.isNull() || disc_.devicePixelRatio() != dpr) disc_ = miniWheelDisc(kBannerWheel, dpr);
  paintMiniWheel(p, disc_, QPointF(12 + kBannerWheel / 2, height() - kCoveredStrip), kBannerWheel, 0);
  // Ends the clip to the rounded card; what follows is drawn without it.
  p.restore();

  // The button's pill under its label.
  const QRectF ctaRect = cta_->geometry();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(0xFFFFC800));
  p.drawRoundedRect(ctaRect, kCtaHeight / 2.0, kCtaHeight / 2.0);
  // Two gold coins flying off the wheel.
  paintSvg(p, QRectF(12 + kBannerWheel - 4, 3, 12, 12), assets::svg::coin);
  paintSvg(p, QRectF(12 + kBannerWheel + 4, band, 9, 9), assets::svg::coin);
  if (hasFocus()) {
    p.setPen(QPen(c.white, 2));
    p.setBrush(Qt::NoBrush);
    // The ring is inset by 2 and its radius drops from 16 to 14, so its corners run parallel to
    // the card's.
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 14, 14);
  }
}

}  // namespace zorva
