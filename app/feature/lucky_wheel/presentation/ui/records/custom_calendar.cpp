#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/lucky_wheel/presentation/ui/lucky_wheel_view_support.h"
#include "feature/lucky_wheel/presentation/ui/page/continuous_reward_icon.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "view/component/asset/svg_image.h"
#include "view/component/button/haptic_tap.h"

namespace zorva {

namespace {

constexpr int kCellWidth = 40;

// A square tap target around the month arrow.
class CalendarArrowButton : public QWidget {
 public:
  CalendarArrowButton(bool disabled, bool flipped, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), disabled_(disabled), flipped_(flipped), onTap_(std::move(onTap)) {
    setFixedSize(32, 32);
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    new HapticTap(this, HapticFeedbackType::lightImpact, disabled);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    if (flipped_) p.rotate(180);
    const auto& c = colorsOf(this);
    paintSvg(p, QRectF(-8, -8, 16, 16), assets::svg::rightArrow, disabled_ ? c.textDisabled : c.iconPrimary);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!disabled_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  bool disabled_, flipped_;
  std::function<void()> onTap_;
};

// The status picture of a day that is not a reward day.
class DayMark : public QWidget {
 public:
  DayMark(CalendarDayStatus status, QWidget* parent) : QWidget(parent), status_(status) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    switch (status_) {
      case CalendarDayStatus::checked: paintSvg(p, QRectF(rect()), assets::svg::calendarChecked); break;
      case CalendarDayStatus::missed: paintSvg(p, QRectF(rect()), assets::svg::notCheck); break;
      case CalendarDayStatus::beforeRegister:
        // A filled dot: fill and thin border of one colour.
        p.setPen(QPen(c.grey100, 1));
        p.setBrush(c.grey100);
        p.drawEllipse(QRectF(rect()).adjusted(4, 4, -4, -4));
        break;
      default:
        // Upcoming: a ring, a thin border around a fill of another colour.
        p.setPen(QPen(c.purple200, 1));
        p.setBrush(c.white);
        p.drawEllipse(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5));
        break;
    }
  }

 private:
  CalendarDayStatus status_;
};

}  // namespace

CustomCalendar::CustomCalendar(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("custom_calendar");
  focusedDay_ = luckyWheelClockOf(this).now().toLocalTime().date();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

QDate CustomCalendar::lastDay(const QDate& now) {
  return QDate(now.year(), now.month(), 1).addMonths(6).addDays(-1);
}

std::vector<QDate> CustomCalendar::gridOf(const QDate& month) {
  const QDate first(month.year(), month.month(), 1);
  const int lead = first.dayOfWeek() % 7;  // Sunday first
  const int rows = (lead + first.daysInMonth() + 6) / 7;
  std::vector<QDate> out;
  for (int i = 0; i < rows * 7; ++i) out.push_back(first.addDays(i - lead));
  return out;
}

QString CustomCalendar::monthTitle(const QDate& month) {
  const icu::Locale locale(DateTimeFormatter::defaultLanguage().toLatin1().constData());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return month.toString("MMM yyyy");
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMM", -1, US_INV), status);
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return month.toString("MMM yyyy");
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  formatter.format(static_cast<UDate>(QDateTime(month, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()), out);
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

void CustomCalendar::jumpToPage(int delta) {
  const QDate first(focusedDay_.year(), focusedDay_.month(), 1);
  focusedDay_ = first.addMonths(delta);
  requestBuild();
}

std::optional<CalendarDayStatus> CustomCalendar::statusOf(const QDate& day) const {
  for (const auto& [d, s] : statuses_)
    if (d == day) return s;
  return std::nullopt;
}

void CustomCalendar::build() {
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto history = watch(checkInHistoryControllerProvider);
  const auto checkIn = watch(checkInControllerProvider);
  statuses_.clear();
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  hasContent_ = user.valueOrNull() && history.valueOrNull() && checkIn.valueOrNull();
  if (hasContent_) {
    const auto& text = textOf(this);
    const auto& c = colorsOf(this);
    const QDateTime now = luckyWheelClockOf(this).now().toLocalTime();
    const QDate today = now.date();
    const QDateTime registeredAt(user.valueOrNull()->createdAt.toLocalTime().date(), QTime(0, 0));
    const QDate firstMonth(registeredAt.date().year(), registeredAt.date().month(), 1);
    const QDate last = lastDay(today);
    const QDate shown(focusedDay_.year(), focusedDay_.month(), 1);
    const int streak = static_cast<int>(checkIn.valueOrNull()->currentConsecutiveDays);
    previousEnabled_ = shown > firstMonth;
    nextEnabled_ = !(shown.year() == last.year() && shown.month() == last.month());

    auto* header = new QHBoxLayout();
    header_ = monthTitle(shown);
    auto* title = rewardText(header_, text.title, c.textPrimary, body);
    title->setObjectName("custom_calendar.month");
    header->addWidget(title, 1);
    QPointer<CustomCalendar> self(this);
    auto* prev = new CalendarArrowButton(!previousEnabled_, true, [self] { if (self) self->jumpToPage(-1); }, body);
    prev->setObjectName("custom_calendar.previous");
    prev->setAccessibleName(QStringLiteral("Previous month"));
    auto* next = new CalendarArrowButton(!nextEnabled_, false, [self] { if (self) self->jumpToPage(1); }, body);
    next->setObjectName("custom_calendar.next");
    next->setAccessibleName(QStringLiteral("Next month"));
    header->addWidget(prev);
    header->addSpacing(8);
    header->addWidget(next);
    column->addLayout(header);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    const QStringList weekDays = t->pages().luckyWheel().calendar().weekDays();
    for (int col = 0; col < 7; ++col) {
      auto* w = rewardText(weekDays.value(col), text.caption, c.textTertiary, body, Qt::AlignCenter);
      w->setMinimumWidth(kCellWidth);
      grid->addWidget(w, 0, col);
    }
    const auto& cal = t->pages().luckyWheel().calendar();
    const std::vector<QDate> days = gridOf(shown);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const QDate day = days[i];
      const CalendarDayStatus status =
          history.valueOrNull()->getDayStatus(streak, QDateTime(day, QTime(0, 0)), now, registeredAt);
      statuses_.emplace_back(day, status);
      auto* cell = new QWidget(body);
      cell->setObjectName(QStringLiteral("calendar_day_%1").arg(day.toString(Qt::ISODate)));
      auto* cellColumn = new QVBoxLayout(cell);
      cellColumn->setContentsMargins(0, 0, 0, 0);
      cellColumn->setSpacing(4);
      QWidget* mark = nullptr;
      if (status == CalendarDayStatus::seventhDayReward)
        mark = new ContinuousRewardIcon(streak > 6, cal.tooltip7Days(), QStringLiteral("2"), cell);
      else if (status == CalendarDayStatus::thirtiethDayReward)
        mark = new ContinuousRewardIcon(streak > 29, cal.tooltip30Days(), QStringLiteral("3"), cell);
      else
        mark = new DayMark(status, cell);
      cellColumn->addWidget(mark, 0, Qt::AlignHCenter);
      // The colour follows the month of today, not the month shown.
      const bool isToday = day == today;
      const bool inTodaysMonth = day.year() == today.year() && day.month() == today.month();
      const QColor color = isToday ? c.purple500 : inTodaysMonth ? c.textSecondary : c.textTertiary;
      auto* date = rewardText(QStringLiteral("%1.%2").arg(day.month()).arg(day.day()),
                              text.caption.withWeight(isToday ? 500 : 400), color, cell, Qt::AlignCenter);
      date->setObjectName("calendar_day_text");
      cellColumn->addWidget(date);
      grid->addWidget(cell, 1 + static_cast<int>(i) / 7, static_cast<int>(i) % 7);
    }
    column->addLayout(grid);
  } else {
    header_.clear();
  }
  if (body_) {
    layout()->replaceWidget(body_, body);
    body_->deleteLater();
  } else {
    layout()->addWidget(body);
  }
  body_ = body;
}

}  // namespace zorva
