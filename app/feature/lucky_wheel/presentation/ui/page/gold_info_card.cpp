/*
 * Shows the coin balance as a counter on a hand-painted two-layer background. The constructor lays
 * out the row once with empty texts; build() then fills in the translations and hands the balance
 * from the check-in state to the counter. The counter is also published through the shared key, so
 * a coin flight can start it counting before the state changes.
 */
#include "feature/lucky_wheel/presentation/ui/page/gold_info_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/text/animated_counter.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/flying/animation_target.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr int kBandHeight = 69;
constexpr int kCardTop = 40;
const QColor kBandColor(0xFF, 0x9A, 0x2E);
}  // namespace

GoldInfoCard::GoldInfoCard(ProviderContainer& container, CounterKey counterKey, QWidget* parent)
    : ConsumerWidget(container, parent), counterKey_(std::move(counterKey)) {
  setObjectName("gold_info_card");
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);
  auto* outer = new QVBoxLayout(this);
  // The top margin skips the 40 pixels where the band shows, then adds 14 of padding inside the
  // white card.
  outer->setContentsMargins(16, kCardTop + 14, 16, 14);
  outer->setSpacing(6);
  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  auto* title = rewardText(QString(), text.title, c.textPrimary, this);
  title->setObjectName("gold_info_card.title");
  title_ = title;
  row->addWidget(title, 1);
  Clock& clock = *container.read(luckyWheelClockProvider);
  counter_ = new AnimatedCounter(0, text.heading3.withWeight(700).withColor(c.accentPink), kCountUp, this, clock);
  counter_->setObjectName("gold_info_card.counter");
  // The key is a slot shared with the page, which reads the counter from it when a coin flight
  // starts. It may be null, and then the counter is driven from build() alone.
  if (counterKey_) *counterKey_ = counter_;
  row->addWidget(counter_, 0, Qt::AlignVCenter);
  row->addWidget(rewardText(QStringLiteral("/100"), text.title, c.textSecondary, this), 0, Qt::AlignVCenter);
  row->addSpacing(8);
  auto* coin = new AnimationTarget(AnimationTarget::kQeltCoin, new SvgImage(assets::svg::coin, QSizeF(24, 24)), this);
  coin->setFixedSize(24, 24);
  row->addWidget(coin, 0, Qt::AlignVCenter);
  outer->addLayout(row);
  auto* desc = rewardText(QString(), text.caption, c.textTertiary, this, Qt::AlignLeft, true);
  desc->setObjectName("gold_info_card.desc");
  desc_ = desc;
  outer->addWidget(desc);
  requestBuild();
}

void GoldInfoCard::build() {
  const auto t = watch(translationsProvider);
  const auto s = watch(checkInControllerProvider);
  static_cast<QLabel*>(title_)->setText(t->pages().luckyWheel().goldCard().title());
  static_cast<QLabel*>(desc_)->setText(t->pages().luckyWheel().goldCard().desc());
  // A missing state and one that carries an error both show 0, even if the failed state still
  // holds a value.
  const int value = s.valueOrNull() && !s.hasError() ? static_cast<int>(s.valueOrNull()->displayedCoinBalance) : 0;
  // Only a changed number reaches the counter; a running count-up goes on.
  if (value != shown_) {
    // This is the last number sent from here, not what the counter displays: an animateTo()
    // through the key leaves it untouched. It starts at 0 like the counter, so a first balance of
    // 0 sends nothing.
    shown_ = value;
    counter_->setValue(value);
  }
}

void GoldInfoCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = radiusOf(this).lg;
  QPainterPath band;
  // The band is made one radius taller than its height so that its rounded bottom corners end up
  // behind the white card, which must be painted after it.
  band.addRoundedRect(QRectF(0, 0, width(), kBandHeight + r), r, r);
  p.fillPath(band, kBandColor);
  paintSvg(p, QRectF(20, 12, 28, 20), assets::svg::vipCardLogo);
  QPainterPath card;
  card.addRoundedRect(QRectF(0, kCardTop, width(), height() - kCardTop), r, r);
  p.fillPath(card, Qt::white);
}

}  // namespace zorva
