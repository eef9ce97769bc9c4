/*
 * Shows one month of check-in days at a time and turns months by arrow, key, drag or wheel.
 * build() copies the watched provider values into data_; from that snapshot pageFor() makes month
 * pages, keyed by their distance in months from restingMonth_, and layoutPages() places them by
 * offset_. Arrows and wheel enter through jumpToPage(), drags through beginDrag(), dragTo() and
 * endDrag(), and a slide ends in finishSettle(), which makes the page that slid in slot 0.
 * focusedDay_ moves as soon as a turn is decided, restingMonth_ when it lands, so the two differ
 * during a slide.
 */
#include "feature/lucky_wheel/presentation/ui/records/custom_calendar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "component/asset/svg_image.h"
#include "component/button/haptic_tap.h"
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
#include "platform/ui/scroll_behavior.h"

namespace zorva {

namespace {

constexpr int kCellWidth = 40;
// Distances in px from the press. The test is "more than", so a mouse moved exactly 4 px is still
// a tap; a finger wobbles more and gets a wider limit.
constexpr double kMouseSwipeSlop = 4.0;
constexpr double kTouchSwipeSlop = 18.0;
// Only samples this close to the release count towards its speed, so a fast start followed by a
// slow end is no fling.
constexpr Milliseconds kSwipeVelocityWindow{100};

// The first day stands for the whole month, so months can be compared with the plain QDate
// operators.
QDate monthOf(const QDate& day) { return QDate(day.year(), day.month(), 1); }

// A square tap target around the month arrow.
class CalendarArrowButton : public QWidget {
 public:
  CalendarArrowButton(bool flipped, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), flipped_(flipped), onTap_(std::move(onTap)), haptic_(new HapticTap(this)) {
    setFixedSize(32, 32);
    // Focus comes by Tab and not by click, so the ring in paintEvent() shows for keyboard users
    // and not after a mouse tap.
    setFocusPolicy(Qt::TabFocus);
    // Disabled until refreshHeader() knows the first and last month.
    setDisabledState(true);
  }
  // The state is kept in disabled_ and not by QWidget::setEnabled(), so the tap and key handlers
  // must test it themselves.
  void setDisabledState(bool disabled) {
    disabled_ = disabled;
    haptic_->setDisabled(disabled);
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the centre, the half turn below spins the picture about its own middle,
    // and one picture serves both directions.
    p.translate(width() / 2.0, height() / 2.0);
    if (flipped_) p.rotate(180);
    const auto& c = colorsOf(this);
    paintSvg(p, QRectF(-8, -8, 16, 16), assets::svg::rightArrow, disabled_ ? c.textDisabled : c.iconPrimary);
    if (hasFocus()) {
      p.setPen(QPen(c.purple500, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(0, 0), 14, 14);
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must still lie inside the button: pressing and then sliding off cancels the tap.
    if (!disabled_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    const bool activates = e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Other keys go to the base class, which lets them travel on to the parents. An activating key
    // on a disabled arrow is taken without effect.
    if (!activates) return QWidget::keyPressEvent(e);
    if (!disabled_ && onTap_) onTap_();
  }
  void focusInEvent(QFocusEvent* e) override {
    QWidget::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QWidget::focusOutEvent(e);
    update();
  }

 private:
  bool disabled_ = true;
  bool flipped_;
  std::function<void()> onTap_;
  HapticTap* haptic_;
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
        // The 1 px pen straddles the rectangle: 24 - 2 * 4.5 = 15, plus half a pen on either side,
        // makes a ring 16 px across.
        p.drawEllipse(QRectF(rect()).adjusted(4.5, 4.5, -4.5, -4.5));
        break;
    }
  }

 private:
  CalendarDayStatus status_;
};

// One month of day cells; it keeps the statuses it drew.
class MonthPage : public QWidget {
 public:
  MonthPage(const QDate& month, QWidget* parent) : QWidget(parent), month_(month) {}
  QDate month() const { return month_; }
  // Filled by pageFor() in grid order, including the days of the neighbour months that complete
  // the first and last week; statusOf() reads it.
  std::vector<std::pair<QDate, CalendarDayStatus>> statuses;

 private:
  QDate month_;
};

// The clipping area the month pages slide in; tells its owner its new size.
class MonthPager : public QWidget {
 public:
  explicit MonthPager(std::function<void()> onResize, QWidget* parent)
      : QWidget(parent), onResize_(std::move(onResize)) {
    setMinimumWidth(7 * kCellWidth);
    // The height is fixed because layoutPages() sets it on every step of a slide.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // layoutPages() changes the pager's height and so can come back here; the second pass works
    // out the same height, which ends the recursion.
    if (onResize_) onResize_();
  }

 private:
  std::function<void()> onResize_;
};

// Used for the weekday row and for the month grids alike, so that the headings stand exactly above
// their day columns.
void equalColumns(QGridLayout* grid) {
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  for (int col = 0; col < 7; ++col) {
    grid->setColumnStretch(col, 1);
    grid->setColumnMinimumWidth(col, kCellWidth);
  }
}

}  // namespace

CustomCalendar::CustomCalendar(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), clock_(&luckyWheelClockOf(parent ? parent : this)) {
  // A clock from the container takes precedence over the one found through the widget tree.
  if (Clock* c = container.read(luckyWheelClockProvider)) clock_ = c;
  setObjectName("custom_calendar");
  focusedDay_ = clock_->now().toLocalTime().date();
  restingMonth_ = monthOf(focusedDay_);
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  headerRow_ = new QWidget(this);
  auto* header = new QHBoxLayout(headerRow_);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  title_ = rewardText(QString(), text.title, c.textPrimary, headerRow_);
  title_->setObjectName("custom_calendar.month");
  header->addWidget(title_, 1);
  QPointer<CustomCalendar> self(this);
  auto* prev = new CalendarArrowButton(true, [self] { if (self) self->jumpToPage(-1); }, headerRow_);
  prev->setObjectName("custom_calendar.previous");
  prev->setAccessibleName(QStringLiteral("Previous month"));
  auto* next = new CalendarArrowButton(false, [self] { if (self) self->jumpToPage(1); }, headerRow_);
  next->setObjectName("custom_calendar.next");
  next->setAccessibleName(QStringLiteral("Next month"));
  header->addWidget(prev);
  header->addSpacing(8);
  header->addWidget(next);
  previous_ = prev;
  next_ = next;
  column->addWidget(headerRow_);

  // The seven labels stay empty until build() fills them from the translations, column by column.
  weekRow_ = new QWidget(this);
  auto* week = new QGridLayout(weekRow_);
  equalColumns(week);
  for (int col = 0; col < 7; ++col)
    week->addWidget(rewardText(QString(), text.caption, c.textTertiary, weekRow_, Qt::AlignCenter), 0, col);
  column->addWidget(weekRow_);

  // A resize before the first build() does nothing, as layoutPages() returns while data_ is empty.
  pager_ = new MonthPager([this] { layoutPages(); }, this);
  pager_->setObjectName("custom_calendar.pager");
  column->addWidget(pager_);
  // Ahead of the page's scroll engine, which was made before this view: a
  // sideways drag is taken here before it can become a scroll.
  qApp->installEventFilter(this);
  requestBuild();
}

QDate CustomCalendar::lastDay(const QDate& now) {
  // Going through the first of the month avoids the clamping of addMonths() at short months. Any
  // day of January gives 1 July less one day, 30 June.
  return QDate(now.year(), now.month(), 1).addMonths(6).addDays(-1);
}

std::vector<QDate> CustomCalendar::gridOf(const QDate& month) {
  const QDate first(month.year(), month.month(), 1);
  // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 0, the number of
  // cells before the first.
  const int lead = first.dayOfWeek() % 7;  // Sunday first
  // Adding 6 rounds up to whole weeks. March 2025 starts on a Saturday: lead is 6, (6 + 31 + 6) /
  // 7 gives 6 rows, and the 42 cells start at 23 February.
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
  // The skeleton names the wanted fields only; their order and separators come from the locale.
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMM", -1, US_INV), status);
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return month.toString("MMM yyyy");
  // Formatter and timestamp both use UTC, so the zone of the device cannot push the first of a
  // month back into the month before.
  formatter.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  formatter.format(static_cast<UDate>(QDateTime(month, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()), out);
  // ICU and Qt both hold UTF-16, so the buffer is copied as it stands, before `out` goes away.
  return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

void CustomCalendar::jumpToPage(int delta) {
  // A page change still under way lands first; this one starts from there.
  if (isPaging()) finishSettle();
  dragging_ = false;
  // No bound is tested here: the arrows and the wheel look at their enabled state before they
  // call.
  focusedDay_ = monthOf(focusedDay_).addMonths(delta);
  refreshHeader();
  // With no data or nothing on screen there is nothing to slide, so the month is swapped at once.
  if (!data_ || !pager_->isVisible() || pager_->width() <= 0) {
    dropPages();
    restingMonth_ = monthOf(focusedDay_);
    layoutPages();
    return;
  }
  // Counted in months across the turn of the year: from December 2024 to January 2025 it is 12 + 1
  // - 12 = 1. Only a direct neighbour slides; other distances are swapped like above.
  const int slot = (focusedDay_.year() - restingMonth_.year()) * 12 + focusedDay_.month() - restingMonth_.month();
  if (slot != -1 && slot != 1) {
    dropPages();
    restingMonth_ = monthOf(focusedDay_);
    layoutPages();
    return;
  }
  // The page has to exist before the slide starts, since layoutPages() blends in its height and
  // finishSettle() keeps it as the new resting page.
  pageFor(slot);
  startSettle(slot);
}

std::optional<CalendarDayStatus> CustomCalendar::statusOf(const QDate& day) const {
  for (const auto& [slot, page] : pages_) {
    // The cast holds because pages_ is filled with MonthPage widgets only. A day at a month's edge
    // can be in two grids; the focused month's page answers.
    auto* p = static_cast<MonthPage*>(page.data());
    if (!p || p->month() != monthOf(focusedDay_)) continue;
    for (const auto& [d, s] : p->statuses)
      if (d == day) return s;
  }
  return std::nullopt;
}

void CustomCalendar::build() {
  // All four are watched before the early return below, so a calendar that is still empty is
  // rebuilt when the missing value arrives.
  const auto t = watch(translationsProvider);
  const auto user = watch(userControllerProvider);
  const auto history = watch(checkInHistoryControllerProvider);
  const auto checkIn = watch(checkInControllerProvider);
  // New data lands any page change at once and redraws the month on screen.
  if (isPaging()) finishSettle();
  dragging_ = pressed_ = false;
  dropPages();
  hasContent_ = user.valueOrNull() && history.valueOrNull() && checkIn.valueOrNull();
  headerRow_->setVisible(hasContent_);
  weekRow_->setVisible(hasContent_);
  pager_->setVisible(hasContent_);
  if (!hasContent_) {
    // Without data_, pageFor() makes no pages and layoutPages() returns at once.
    data_.reset();
    header_.clear();
    return;
  }
  MonthData d;
  d.translations = t;
  d.history = *history.valueOrNull();
  d.streak = static_cast<int>(checkIn.valueOrNull()->currentConsecutiveDays);
  // One moment serves every page until the next build(), so neighbouring months agree on which day
  // is today.
  d.now = clock_->now().toLocalTime();
  // Cut to midnight to match the midnight days that pageFor() passes; with the time kept, 00:00 of
  // the registration day would lie before the registration.
  d.registeredAt = QDateTime(user.valueOrNull()->createdAt.toLocalTime().date(), QTime(0, 0));
  d.firstMonth = monthOf(d.registeredAt.date());
  d.lastMonth = monthOf(lastDay(d.now.date()));
  data_ = std::move(d);

  const QStringList weekDays = t->pages().luckyWheel().calendar().weekDays();
  auto* week = static_cast<QGridLayout*>(weekRow_->layout());
  for (int col = 0; col < 7; ++col)
    if (auto* label = qobject_cast<QLabel*>(week->itemAtPosition(0, col)->widget()))
      label->setText(weekDays.value(col));
  // The focused month survives a rebuild, so new data does not throw the user back to the current
  // month.
  restingMonth_ = monthOf(focusedDay_);
  refreshHeader();
  layoutPages();
}

void CustomCalendar::refreshHeader() {
  const QDate shown = monthOf(focusedDay_);
  header_ = data_ ? monthTitle(shown) : QString();
  title_->setText(header_);
  // The comparisons are strict: on the first month itself the previous arrow is off, on the last
  // month the next one.
  previousEnabled_ = data_ && shown > data_->firstMonth;
  nextEnabled_ = data_ && shown < data_->lastMonth;
  static_cast<CalendarArrowButton*>(previous_)->setDisabledState(!previousEnabled_);
  static_cast<CalendarArrowButton*>(next_)->setDisabledState(!nextEnabled_);
}

// Returns the page of a slot, making it on first use. With restingMonth_ in June, slot -1 is May
// and slot 1 is July.
QWidget* CustomCalendar::pageFor(int slot) {
  if (auto it = pages_.find(slot); it != pages_.end() && it->second) return it->second;
  if (!data_) return nullptr;
  const QDate month = restingMonth_.addMonths(slot);
  // Nothing is stored for a month out of range, and the missing entry is how dragTo() and
  // endDrag() notice the bound.
  if (month < data_->firstMonth || month > data_->lastMonth) return nullptr;
  const MonthData& d = *data_;
  const auto& text = textOf(this);
  const auto& c = colorsOf(this);
  const auto& cal = d.translations->pages().luckyWheel().calendar();
  const QDate today = d.now.date();

  auto* page = new MonthPage(month, pager_);
  page->setObjectName(QStringLiteral("calendar_month_%1").arg(month.toString("yyyy-MM")));
  auto* grid = new QGridLayout(page);
  equalColumns(grid);
  grid->setVerticalSpacing(10);
  const std::vector<QDate> days = gridOf(month);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const QDate day = days[i];
    const CalendarDayStatus status =
        d.history.getDayStatus(d.streak, QDateTime(day, QTime(0, 0)), d.now, d.registeredAt);
    page->statuses.emplace_back(day, status);
    auto* cell = new QWidget(page);
    cell->setObjectName(QStringLiteral("calendar_day_%1").arg(day.toString(Qt::ISODate)));
    auto* cellColumn = new QVBoxLayout(cell);
    cellColumn->setContentsMargins(0, 0, 0, 0);
    cellColumn->setSpacing(4);
    QWidget* mark = nullptr;
    // The first argument turns true at a streak of 7, and at 30 for the other badge; at 6 days it
    // is still false.
    if (status == CalendarDayStatus::seventhDayReward)
      mark = new ContinuousRewardIcon(d.streak > 6, cal.tooltip7Days(), QStringLiteral("2"), cell);
    else if (status == CalendarDayStatus::thirtiethDayReward)
      mark = new ContinuousRewardIcon(d.streak > 29, cal.tooltip30Days(), QStringLiteral("3"), cell);
    else
      mark = new DayMark(status, cell);
    cellColumn->addWidget(mark, 0, Qt::AlignHCenter);
    // The colour follows the month of today, not the month shown.
    const bool isToday = day == today;
    // With today on 15 June, the June days at the start of the July page get textSecondary and the
    // July days textTertiary.
    const bool inTodaysMonth = day.year() == today.year() && day.month() == today.month();
    const QColor color = isToday ? c.purple500 : inTodaysMonth ? c.textSecondary : c.textTertiary;
    auto* date = rewardText(QStringLiteral("%1.%2").arg(day.month()).arg(day.day()),
                            text.caption.withWeight(isToday ? 500 : 400), color, cell, Qt::AlignCenter);
    date->setObjectName("calendar_day_text");
    cellColumn->addWidget(date);
    // Seven cells to a row: index 9 lands in row 1, column 2.
    grid->addWidget(cell, static_cast<int>(i) / 7, static_cast<int>(i) % 7);
  }
  // A child added to a parent that is already visible stays hidden until it is shown.
  page->show();
  pages_[slot] = page;
  return page;
}

// settle_ and the timers are left alone, so a running slide must be landed with finishSettle()
// first, as both callers do.
void CustomCalendar::dropPages() {
  for (auto& [slot, page] : pages_) delete page.data();
  pages_.clear();
  offset_ = 0;
}

void CustomCalendar::layoutPages() {
  if (!data_) return;
  pageFor(0);
  // At least 1, because the width divides the offset below.
  const int w = std::max(pager_->width(), 1);
  auto heightOf = [&](int slot) {
    auto it = pages_.find(slot);
    if (it == pages_.end() || !it->second) return 0;
    QWidget* p = it->second;
    return p->hasHeightForWidth() ? p->heightForWidth(w) : p->sizeHint().height();
  };
  // The height moves from the resting month's to its neighbour's as the
  // neighbour slides in.
  const double share = std::clamp(std::abs(offset_) / w, 0.0, 1.0);
  // Content moved left uncovers the next month, slot 1. At offset 0 the choice does not matter, as
  // share is 0.
  const int towards = offset_ < 0 ? 1 : -1;
  const int h0 = heightOf(0);
  // With no page on that side the height stays put while the edge is pulled. Otherwise heights of
  // 300 and 360 give 330 at half way.
  const int h1 = pages_.count(towards) ? heightOf(towards) : h0;
  pager_->setFixedHeight(static_cast<int>(std::lround(h0 + (h1 - h0) * share)));
  for (auto& [slot, page] : pages_) {
    if (!page) continue;
    // Pages stand side by side: at width 300 and offset -100 the resting page is at -100 and the
    // next one at 200.
    page->setGeometry(static_cast<int>(std::lround(offset_)) + slot * w, 0, w, heightOf(slot));
  }
}

// The slide starts from the current offset, so a released drag goes on from where it was let go.
// Delta 1 ends at minus one width, delta 0 back at 0. Whichever timer reaches the end first calls
// finishSettle(), which cancels both.
void CustomCalendar::startSettle(int delta) {
  settle_.active = true;
  settle_.from = offset_;
  settle_.to = -delta * static_cast<double>(pager_->width());
  settle_.delta = delta;
  settle_.startedAt = clock_->elapsed();
  ticker_ = clock_->startTimer(Milliseconds(16), [this] { tick(); }, true);
  settleEnd_ = clock_->startTimer(kPageDuration, [this] { finishSettle(); });
}

void CustomCalendar::tick() {
  if (!settle_.active) return;
  // Progress follows the clock and not the number of ticks, so late ticks make the slide coarser
  // but not longer.
  const double t = std::clamp(static_cast<double>((clock_->elapsed() - settle_.startedAt).count()) /
                                  static_cast<double>(kPageDuration.count()),
                              0.0, 1.0);
  offset_ = settle_.from + (settle_.to - settle_.from) * rewardEaseOut().valueForProgress(t);
  layoutPages();
  if (t >= 1.0) finishSettle();
}

void CustomCalendar::finishSettle() {
  ticker_.cancel();
  settleEnd_.cancel();
  if (!settle_.active) {
    // A drag that never got its release: back to the resting month.
    offset_ = 0;
    layoutPages();
    return;
  }
  const int delta = settle_.delta;
  // Cleared before the layout below, so isPaging() is already false; delta was copied for that
  // reason.
  settle_ = {};
  // The page that slid in becomes the resting page; the rest go.
  QPointer<QWidget> kept = pages_.count(delta) ? pages_[delta] : QPointer<QWidget>();
  // Taken out of the map first, or the loop would delete the page to be kept. With delta 0 that is
  // the resting page, and the neighbours go.
  pages_.erase(delta);
  for (auto& [slot, page] : pages_) delete page.data();
  pages_.clear();
  if (kept) pages_[0] = kept;
  // Month, slot and offset change together: a page at offset -w in slot 1 stood at 0 and still
  // does in slot 0 with offset 0, so nothing jumps.
  restingMonth_ = restingMonth_.addMonths(delta);
  offset_ = 0;
  layoutPages();
}

// Gives px per ms, negative to the left. From x 10 at 950 ms to x 40 at 1000 ms it is 30 / 50 =
// 0.6. After a rest longer than the window only the release sample is left, and the result is 0.
double CustomCalendar::releaseVelocity() const {
  if (samples_.size() < 2) return 0;
  const Sample& last = samples_.back();
  const Sample* first = &samples_.front();
  for (const Sample& s : samples_) {
    if (last.at - s.at <= kSwipeVelocityWindow) {
      first = &s;
      break;
    }
  }
  const auto dt = (last.at - first->at).count();
  return dt > 0 ? (last.x - first->x) / static_cast<double>(dt) : 0.0;
}

void CustomCalendar::beginDrag() {
  dragging_ = true;
  // Both neighbours are made up front, since the drag may change direction before the release.
  pageFor(-1);
  pageFor(1);
}

void CustomCalendar::dragTo(double dx) {
  const int towards = dx < 0 ? 1 : -1;
  const bool open = pages_.count(towards) && pages_[towards];
  const double w = pager_->width();
  // With a neighbour the page follows the pointer for up to one width; at a bound 100 px of drag
  // move it 30 px.
  offset_ = open ? std::clamp(dx, -w, w) : dx * kEdgeResistance;
  layoutPages();
}

void CustomCalendar::endDrag(double dx) {
  dragging_ = false;
  const int towards = dx < 0 ? 1 : -1;
  const bool open = pages_.count(towards) && pages_[towards];
  const double v = releaseVelocity();
  const bool halfWay = std::abs(dx) > pager_->width() / 2.0;
  // The speed must point the same way as the drag: pulled left but flicked back right, the month
  // stays.
  const bool flung = std::abs(v) >= kFlingVelocity && (v < 0) == (dx < 0);
  if (open && dx != 0 && (halfWay || flung)) {
    // The header changes at the release, while the page is still sliding.
    focusedDay_ = restingMonth_.addMonths(towards);
    refreshHeader();
    startSettle(towards);
  } else {
    startSettle(0);
  }
}

bool CustomCalendar::wheel(QWheelEvent* w) {
  const QPoint angle = w->angleDelta();
  const QPoint pixels = w->pixelDelta();
  const bool sideways = !pixels.isNull() ? std::abs(pixels.x()) > std::abs(pixels.y())
                                         : std::abs(angle.x()) > std::abs(angle.y());
  // An up or down wheel is left to the page's scroll.
  if (!sideways) return false;
  // One burst, one month: the pause after its last event ends it.
  wheelBurstEnd_ = clock_->startTimer(kWheelBurstGap, [this] {
    wheelAngle_ = 0;
    wheelPixels_ = 0;
    wheelTurned_ = false;
  });
  // The rest of the burst is swallowed, so that it neither turns a second month nor scrolls the
  // page.
  if (wheelTurned_) return true;
  wheelAngle_ += angle.x();
  wheelPixels_ += pixels.x();
  // Three touchpad events of -25 px add up to -75 and turn at the third; one wheel notch of 120
  // turns at once.
  const bool far = !pixels.isNull() ? std::abs(wheelPixels_) >= kWheelTurnPixels
                                    : std::abs(wheelAngle_) >= kWheelTurnAngle;
  if (!far) return true;
  // Content follows the fingers: a swipe to the left (negative) brings the next month.
  const bool forward = (!pixels.isNull() ? wheelPixels_ : static_cast<double>(wheelAngle_)) < 0;
  // Set even when the bound stops the turn, so the burst is spent either way.
  wheelTurned_ = true;
  if (forward ? nextEnabled_ : previousEnabled_) jumpToPage(forward ? 1 : -1);
  return true;
}

bool CustomCalendar::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The filter sits on the application and sees the events of all widgets, so the cheap test on
  // the type comes first.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
      type != QEvent::Wheel)
    return false;
  if (synthesizing_ || !watched->isWidgetType() || !hasContent_) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (receiver != pager_ && !pager_->isAncestorOf(receiver)) return false;
  if (type == QEvent::Wheel) return wheel(static_cast<QWheelEvent*>(event));
  auto* m = static_cast<QMouseEvent*>(event);
  // A press the pager's children ignore comes here again for each parent on
  // its way up: the first sight counts.
  switch (type) {
    case QEvent::MouseButtonPress:
      if (m->button() != Qt::LeftButton) return false;
      // The same position while already pressed is the same press seen again at a parent;
      // restarting would replace pressReceiver_ with that parent.
      if (pressed_ && m->globalPosition() == pressGlobal_) return false;
      if (isPaging()) finishSettle();
      pressed_ = true;
      dragging_ = false;
      pressGlobal_ = m->globalPosition();
      slop_ = ScrollBehavior::deviceOf(m->pointingDevice()) == ScrollDragDevice::mouse ? kMouseSwipeSlop
                                                                                        : kTouchSwipeSlop;
      pressReceiver_ = receiver;
      samples_.clear();
      samples_.push_back({clock_->elapsed(), pressGlobal_.x()});
      // Not consumed, so that the child below still gets the press and a plain tap works.
      return false;
    case QEvent::MouseMove: {
      if (!pressed_ || !(m->buttons() & Qt::LeftButton)) return false;
      const double dx = m->globalPosition().x() - pressGlobal_.x();
      const double dy = m->globalPosition().y() - pressGlobal_.y();
      if (!dragging_) {
        // With a touch slop of 18, (10, 12) leaves the matter open, (20, 5) starts a swipe and (3,
        // 20) gives the gesture up.
        if (std::abs(dx) <= slop_ || std::abs(dx) <= std::abs(dy)) {
          // Up or down first: the gesture belongs to the page's scroll.
          if (std::abs(dy) > slop_) pressed_ = false;
          return false;
        }
        // The child under the press sees it end far away: no tap.
        if (pressReceiver_) {
          QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5), Qt::LeftButton,
                             Qt::NoButton, m->modifiers(), m->pointingDevice());
          // sendEvent() runs this filter again; without the flag the made-up release would clear
          // pressed_ and end the swipe it belongs to.
          synthesizing_ = true;
          QApplication::sendEvent(pressReceiver_, &cancel);
          synthesizing_ = false;
        }
        beginDrag();
      }
      samples_.push_back({clock_->elapsed(), m->globalPosition().x()});
      while (samples_.size() > 20) samples_.pop_front();
      // Measured from the press and not from the last move, so rounding does not add up.
      dragTo(dx);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (m->button() != Qt::LeftButton || !pressed_) return false;
      pressed_ = false;
      // No swipe came of it, so the child gets its release and can treat it as a tap.
      if (!dragging_) return false;
      // The release counts as a sample too, which is what shows a pause before letting go.
      samples_.push_back({clock_->elapsed(), m->globalPosition().x()});
      endDrag(m->globalPosition().x() - pressGlobal_.x());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zorva
