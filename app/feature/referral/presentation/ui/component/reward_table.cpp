/*
 * Builds the table's texts as child rows and paints the card, header tint, divider and outline
 * behind them. Each build replaces the rows as a whole and keeps pointers to the header and the
 * first row, from which paintEvent takes the positions of the tint and the divider. The painting
 * therefore follows the rows when wrapped text makes them taller.
 */
#include "feature/referral/presentation/ui/component/reward_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "gen/translations.h"

namespace zorva {

namespace {

constexpr double kTableRadius = 12;

// Both cells get stretch 1, so the columns share the width equally and line up from row to row
// without a grid.
QWidget* rewardRow(const QString& left, const QString& right, const AppTextStyle& style, const QColor& color,
                   QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  for (const QString& text : {left, right}) {
    auto* cell = referralText(text, style, color, row, "reward_table_cell");
    cell->setAlignment(Qt::AlignCenter);
    cell->setWordWrap(true);
    layout->addWidget(cell, 1);
  }
  return row;
}

}  // namespace

RewardTable::RewardTable(ProviderContainer& container, QWidget* parent) : ConsumerWidget(container, parent) {
  setObjectName("reward_table");
  auto* column = new QVBoxLayout(this);
  // Leaves the outermost pixel free for the outline drawn in paintEvent.
  column->setContentsMargins(1, 1, 1, 1);
  requestBuild();
}

void RewardTable::build() {
  const auto t = watch(translationsProvider);
  const auto& r = t->pages().referral();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  auto* next = new QWidget(this);
  auto* column = new QVBoxLayout(next);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = rewardRow(r.invitee(), r.inviter(), text.subtitle, c.textPrimary, next);
  column->addWidget(header_);
  firstRow_ = rewardRow(r.rewards().vipRegister(), r.rewards().vipReward(), text.body, c.textSecondary, next);
  column->addWidget(firstRow_);
  column->addSpacing(1);  // the divider
  column->addWidget(rewardRow(r.rewards().svipRegister(), r.rewards().svipReward(), text.body, c.textSecondary, next));
  // header_ and firstRow_ already point into the new content here, so deleting the old one leaves
  // neither dangling.
  delete content_;
  content_ = next;
  layout()->addWidget(next);
  update();
}

void RewardTable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto& c = colorsOf(this);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath card;
  card.addRoundedRect(box, kTableRadius, kTableRadius);
  p.fillPath(card, c.white);
  // Before the first build there are no rows to measure, and just the empty card is drawn.
  if (header_ && content_) {
    p.save();
    p.setClipPath(card);
    const QRect head(header_->mapTo(this, QPoint(0, 0)), header_->size());
    // QRect::bottom() is the last row of pixels inside, hence the + 1: a header at y 1 with height
    // 40 has bottom 40, and the tint ends at 41.
    p.fillRect(QRectF(box.left(), box.top(), box.width(), head.bottom() + 1 - box.top()), c.purple50);
    if (firstRow_) {
      // The y just below the first row is where the 1 px spacing added in build begins, so the
      // line fills that gap.
      const int y = firstRow_->mapTo(this, QPoint(0, firstRow_->height())).y();
      p.fillRect(QRectF(box.left(), y, box.width(), 1), c.border);
    }
    p.restore();
  }
  // Drawn last so that the tint and the divider do not cover the outline.
  p.setPen(QPen(c.border, 1));
  p.drawPath(card);
}

}  // namespace zorva
