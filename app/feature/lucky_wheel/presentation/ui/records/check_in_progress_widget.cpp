/*
 * Shows how far the check-in streak has come toward 7 and 30 days, as a status line and a bar with
 * three nodes. build() reads the streak from the check-in state and passes it to statusLine() for
 * the text and to the bar for painting. The bar takes its geometry from fillLength() and
 * nodeReached(). Those three functions repeat the same day limits, so a changed limit must be
 * changed in each of them.
 */
#include "feature/lucky_wheel/presentation/ui/records/check_in_progress_widget.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// The crown reaches this far beyond the bar's right edge: the bar's widget
// takes that room out of the block's right margin, so nothing clips it.
constexpr int kCrownReach = 4;

// Paints track, fill and nodes in that order, so the nodes cover the ends of the lines. The
// crown's reach is taken off the width first: a widget 348 wide has a bar of 344, with nodes at 0,
// 160 and 320.
class ProgressBar : public QWidget {
 public:
  explicit ProgressBar(QWidget* parent) : QWidget(parent) {
    setObjectName("check_in_progress.bar");
    setFixedHeight(36);
  }
  void setStreak(long long c) {
    streak_ = c;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double b = width() - kCrownReach;
    // The track runs from 22 to 22 before the bar's right edge, so each end lies 2 pixels under a
    // 24-pixel node.
    const double trackLength = b - 44;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(CheckInProgressWidget::kTrack));
    p.drawRoundedRect(QRectF(22, 15, trackLength, 6), 3, 3);
    const double f = CheckInProgressWidget::fillLength(streak_, b);
    if (f > 0) {
      p.setBrush(QColor::fromRgba(CheckInProgressWidget::kFill));
      p.drawRoundedRect(QRectF(22, 15, f, 6), 3, 3);
    }
    const double xs[3] = {0, (b - 24) / 2, b - 24};
    QFont font = textOf(this).body.withWeight(700).font();
    font.setPixelSize(14);
    p.setFont(font);
    for (int i = 0; i < 3; ++i) {
      const bool reached = CheckInProgressWidget::nodeReached(i, streak_);
      const QRectF node(xs[i], 6, 24, 24);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromRgba(reached ? CheckInProgressWidget::kFill : CheckInProgressWidget::kTrack));
      p.drawRoundedRect(node, radiusOf(this).xs, radiusOf(this).xs);
      p.setPen(colorsOf(this).textPrimary);
      // Slightly below the centre: 0.3 of the half height.
      p.drawText(node.translated(0, 12 * 0.3 * 0.5), Qt::AlignCenter, QString::number(i + 1));
      // The crown ends exactly at the widget's right edge: with a node from 320 to 344 it covers
      // 336 to 348.
      if (i == 2 && reached) paintSvg(p, QRectF(node.right() + 4 - 12, node.top() - 4, 12, 12), assets::svg::checkInProgressCrown);
    }
  }

 private:
  long long streak_ = 0;
};

}  // namespace

CheckInProgressWidget::CheckInProgressWidget(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("check_in_progress");
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  // The right margin gives up the crown's reach to the bar, and each label takes it back as its
  // own margin, so text still ends 20 from the edge.
  column->setContentsMargins(20, 0, 20 - kCrownReach, 0);
  column->setSpacing(0);
  title_ = rewardText(QString(), text.title, c.textPrimary, this);
  title_->setContentsMargins(0, 0, kCrownReach, 0);
  column->addWidget(title_);
  column->addSpacing(8);
  status_ = rewardText(QString(), text.body, c.textSecondary, this, Qt::AlignLeft, true);
  status_->setObjectName("check_in_progress.status");
  status_->setContentsMargins(0, 0, kCrownReach, 0);
  column->addWidget(status_);
  column->addSpacing(16);
  bar_ = new ProgressBar(this);
  column->addWidget(bar_);
  column->addSpacing(16);
  rule_ = rewardText(QString(), text.caption, c.textTertiary, this, Qt::AlignLeft, true);
  rule_->setContentsMargins(0, 0, kCrownReach, 0);
  column->addWidget(rule_);
  requestBuild();
}

// Names the next goal and the days left to it: a streak of 5 gives 2 days to the first goal, and 7
// gives 23 to the second. Zero or less gets the opening text.
QString CheckInProgressWidget::statusLine(long long c, const Translations& t) {
  const auto& p = t.pages().luckyWheel().checkInProgress();
  if (c <= 0) return p.target7Days();
  if (c < 7) return p.targetRemaining7(QString::number(7 - c));
  if (c < 30) return p.targetRemaining30(QString::number(30 - c));
  return p.targetCompleted();
}

// The fill's length from x = 22 for a bar of width b. With b = 344 the track is 300 and half is
// 150: day 4 gives 3 / 5 of 150 = 90, and day 6 reaches the middle node's centre. From day 7 the
// extra 12 carries the fill to that node's right edge, so day 19 gives 150 + 75 + 12 = 237. Day 30
// fills the track.
double CheckInProgressWidget::fillLength(long long c, double b) {
  const double w = b - 44;
  const double h = w / 2;
  if (c <= 1) return 0;
  if (c <= 6) return (c - 1) / 5.0 * h;
  if (c <= 29) return h + (c - 7) / 24.0 * h + 12;
  return w;
}

// Nodes 0, 1 and 2 are reached at 1, 7 and 30 days; an index outside these is treated like the
// last.
bool CheckInProgressWidget::nodeReached(int node, long long c) {
  switch (node) {
    case 0: return c >= 1;
    case 1: return c >= 7;
    default: return c >= 30;
  }
}

void CheckInProgressWidget::build() {
  const auto t = watch(translationsProvider);
  const auto value = watch(checkInControllerProvider);
  // Without a loaded state the streak counts as 0, which shows the opening text and an empty bar.
  streak_ = value.valueOrNull() ? value.valueOrNull()->currentConsecutiveDays : 0;
  const auto& p = t->pages().luckyWheel().checkInProgress();
  static_cast<QLabel*>(title_)->setText(p.title());
  static_cast<QLabel*>(status_)->setText(statusLine(streak_, *t));
  static_cast<QLabel*>(rule_)->setText(p.description());
  // The constructor put a ProgressBar here, which this cast relies on.
  static_cast<ProgressBar*>(bar_)->setStreak(streak_);
}

}  // namespace zorva
