/*
 * Lays out the check-in records page: a bar with a back button above a scrolling column with the
 * streak summary, the calendar and the progress widget. The constructor makes the widgets once,
 * and build() only writes texts and numbers into the labels, so it can run again on each change of
 * the two providers it watches. The calendar and the progress widget get the same container, and
 * build() passes nothing on to them.
 */
#include "feature/lucky_wheel/presentation/ui/records/lottery_records.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_icon_button.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/records/check_in_progress_widget.h"
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

// A box of one colour with rounded corners behind its children.
class RoundedPanel : public QWidget {
 public:
  RoundedPanel(QColor fill, QColor border, QWidget* parent) : QWidget(parent), fill_(fill), border_(border) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A fully transparent border means no pen at all, which is how the tinted panels below ask for
    // a plain box.
    p.setPen(border_.alpha() ? QPen(border_, 1) : Qt::NoPen);
    p.setBrush(fill_);
    // The pen is centred on the outline, so half a pixel of inset keeps its whole width inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }

 private:
  QColor fill_, border_;
};

}  // namespace

LotteryRecords::LotteryRecords(ProviderContainer& container, std::function<void()> onBack, QWidget* parent)
    : ConsumerWidget(container, parent), onBack_(std::move(onBack)) {
  setObjectName("lottery_records_page");
  // Together with the palette's Window colour this paints the page white, so whatever lies behind
  // it does not show through.
  setAutoFillBackground(true);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.white);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setFixedHeight(44);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 8, 0);
  QeltIconButtonParams bp;
  bp.child = IconSpec{assets::svg::back, QSizeF(24, 24), std::nullopt};
  bp.backgroundColor = Qt::transparent;
  bp.pressedColor = c.border;
  // onBack may be empty; the button then does nothing.
  bp.onTap = [this] { if (onBack_) onBack_(); };
  auto* back = new QeltIconButton(bp, bar);
  back->setObjectName("lottery_records.back");
  back->setAccessibleName(QStringLiteral("Back"));
  barRow->addWidget(back);
  title_ = rewardText(QString(), text.title, c.textPrimary, bar, Qt::AlignCenter);
  barRow->addWidget(title_, 1);
  // The title is centred in the space it gets, so a gap as wide as the back button on the other
  // side brings it to the middle of the bar.
  barRow->addSpacing(back->sizeHint().width());
  column->addWidget(bar);

  auto* scroll = new ScrollView(this, luckyWheelClockOf(this));
  scroll->setObjectName("lottery_records.scroll");
  auto* content = new QWidget(scroll);
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(16, 8, 16, 24);
  list->setSpacing(16);

  auto* summary = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  auto* beatBox = new RoundedPanel(c.white, c.border, content);
  auto* beatRow = new QHBoxLayout(beatBox);
  beatRow->setContentsMargins(10, 4, 10, 4);
  beat_ = rewardText(QString(), text.caption, c.textSecondary, beatBox);
  beat_->setObjectName("lottery_records.beat");
  beatRow->addWidget(beat_);
  left->addWidget(beatBox, 0, Qt::AlignLeft);
  left->addSpacing(8);
  auto* daysRow = new QHBoxLayout();
  // The same 0 that build() shows while there is no check-in state.
  days_ = rewardText(QStringLiteral("0"), text.heading1.withWeight(700), c.textPrimary, content);
  days_->setObjectName("lottery_records.days");
  daysRow->addWidget(days_);
  daysRow->addSpacing(6);
  caption_ = rewardText(QString(), text.body, c.textTertiary, content);
  daysRow->addWidget(caption_, 0, Qt::AlignBottom);
  daysRow->addStretch(1);
  left->addLayout(daysRow);
  // The text side takes the spare width; the flame tile keeps its fixed size.
  summary->addLayout(left, 1);
  auto* flameTile = new RoundedPanel(c.purple50, Qt::transparent, content);
  flameTile->setFixedSize(72, 72);
  auto* flameLayout = new QVBoxLayout(flameTile);
  // Made without a parent: the layout hands the picture to flameTile, which then owns it.
  flameLayout->addWidget(new SvgImage(assets::svg::fireIcon, QSizeF(40, 40), c.purple500), 0, Qt::AlignCenter);
  summary->addWidget(flameTile, 0, Qt::AlignVCenter);
  list->addLayout(summary);

  // Not the light grey of an unreached reward badge, which would vanish on it.
  auto* block = new RoundedPanel(c.purple50, Qt::transparent, content);
  auto* blockColumn = new QVBoxLayout(block);
  blockColumn->setContentsMargins(12, 16, 12, 24);
  blockColumn->setSpacing(20);
  // Must come after the ScrollView above. Qt asks the application filter installed last first, and
  // the calendar installs its own on construction, so it can take a sideways drag before the
  // scrolling sees it.
  calendar_ = new CustomCalendar(container, block);
  blockColumn->addWidget(calendar_);
  progress_ = new CheckInProgressWidget(container, block);
  blockColumn->addWidget(progress_);
  blockColumn->addSpacing(24);
  list->addWidget(block);
  // Keeps the blocks at the top when they are shorter than the view.
  list->addStretch(1);
  scroll->setContent(content);
  column->addWidget(scroll, 1);
  requestBuild();
}

void LotteryRecords::build() {
  const auto t = watch(translationsProvider);
  const auto value = watch(checkInControllerProvider);
  const auto& records = t->pages().luckyWheel().records();
  // The members are plain QWidget pointers; the casts hold because rewardText() made these widgets
  // as labels.
  static_cast<QLabel*>(title_)->setText(records.dailyCheckIn());
  static_cast<QLabel*>(caption_)->setText(records.consecutiveDays());
  // Null as long as the controller has no value; the translated texts above are set regardless.
  const CheckInState* s = value.valueOrNull();
  static_cast<QLabel*>(beat_)->setText(s ? s->beatPercentDisplay(*t) : QString());
  // The panel around the label is hidden, not just the label, or an empty bordered box would
  // remain.
  beat_->parentWidget()->setVisible(s != nullptr);
  static_cast<QLabel*>(days_)->setText(QString::number(s ? s->currentConsecutiveDays : 0));
}

}  // namespace zorva
