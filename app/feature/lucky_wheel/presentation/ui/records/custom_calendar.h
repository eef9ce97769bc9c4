#pragma once
// The month calendar of check-in days: weeks from Sunday, one month at a
// time, from the month of registration to the fifth month after the current
// one. Every day shows its status picture and "month.day"; the reward days of
// the streak carry the tier badges, whose tooltips are the only taps.
//
// Months change by the arrows or by a horizontal drag (mouse or touch) on the
// days; either way the pages slide over kPageDuration with an ease-out, and
// the month's height follows. A drag settles on the neighbour month when it
// is released more than half way, or flung towards it; else it slides back.
// A swipe moves the focused day too, so the arrows always step from the
// month on screen. A sideways wheel or touchpad swipe turns one month per
// burst; the arrows also take Enter and Space.
#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "core/model/enums.h"
#include "feature/lucky_wheel/presentation/state/check_in_history_state.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;
class QWheelEvent;

namespace zorva {

class Translations;

class CustomCalendar : public ConsumerWidget {
 public:
  static constexpr Milliseconds kPageDuration{300};
  // A release faster than this (logical px per ms over the last 100 ms)
  // towards a neighbour turns the page however short the drag.
  static constexpr double kFlingVelocity = 0.4;
  // Past a bound the page follows the pointer at this fraction.
  static constexpr double kEdgeResistance = 0.3;
  // A sideways wheel burst turns the page once it has gone this far (a
  // notch of angle, or logical px of a touchpad); it ends after this pause.
  static constexpr int kWheelTurnAngle = 120;
  static constexpr int kWheelTurnPixels = 60;
  static constexpr Milliseconds kWheelBurstGap{200};

  explicit CustomCalendar(ProviderContainer& container, QWidget* parent = nullptr);

  // The last day shown: the last day of the fifth month after `now`'s month.
  static QDate lastDay(const QDate& now);
  // The grid of a month: whole weeks from Sunday (28 to 42 days).
  static std::vector<QDate> gridOf(const QDate& month);
  // "yMMM" in the default formatting language.
  static QString monthTitle(const QDate& month);

  QDate focusedDay() const { return focusedDay_; }
  void jumpToPage(int delta);
  bool previousEnabled() const { return previousEnabled_; }
  bool nextEnabled() const { return nextEnabled_; }
  // The status of a day of the focused month's grid; none when not shown or
  // without data.
  std::optional<CalendarDayStatus> statusOf(const QDate& day) const;
  QString headerText() const { return header_; }
  // Whether the calendar could draw (user, state and history present).
  bool hasContent() const { return hasContent_; }

  // The area that takes the swipes and holds the sliding month pages.
  QWidget* pager() const { return pager_; }
  // A drag or a page animation runs.
  bool isPaging() const { return dragging_ || settle_.active; }
  // Where the page of the month that was on screen when paging began sits
  // (0 at rest; -width when the next month has fully slid in).
  double pageOffset() const { return offset_; }
  // The month whose page the pager holds at offset 0 (at rest: the focused month).
  QDate restingMonth() const { return restingMonth_; }

 protected:
  void build() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct MonthData {
    std::shared_ptr<const Translations> translations;
    CheckInHistoryState history;
    int streak = 0;
    QDateTime now;
    QDateTime registeredAt;
    QDate firstMonth;
    QDate lastMonth;
  };
  struct Settle {
    bool active = false;
    double from = 0, to = 0;
    Milliseconds startedAt{0};
    int delta = 0;  // months the resting page moves when it ends
  };
  struct Sample {
    Milliseconds at;
    double x;
  };

  void refreshHeader();
  QWidget* pageFor(int slot);
  void dropPages();
  void layoutPages();
  void startSettle(int delta);
  void tick();
  void finishSettle();
  bool wheel(QWheelEvent* event);
  void beginDrag();
  void dragTo(double dx);
  void endDrag(double dx);
  double releaseVelocity() const;

  Clock* clock_;
  QDate focusedDay_;
  QDate restingMonth_;
  bool previousEnabled_ = false;
  bool nextEnabled_ = false;
  bool hasContent_ = false;
  QString header_;
  std::optional<MonthData> data_;

  QWidget* headerRow_ = nullptr;
  QLabel* title_ = nullptr;
  QWidget* previous_ = nullptr;
  QWidget* next_ = nullptr;
  QWidget* weekRow_ = nullptr;
  QWidget* pager_ = nullptr;
  // The resting month's page at slot 0, its neighbours at -1 and +1 while
  // they are needed.
  std::map<int, QPointer<QWidget>> pages_;
  double offset_ = 0;
  Settle settle_;
  Timer ticker_;
  Timer settleEnd_;

  // Pointer tracking: a press over the pager becomes a swipe once it moves
  // past the slop more sideways than up or down.
  bool pressed_ = false;
  bool dragging_ = false;
  bool synthesizing_ = false;
  QPointF pressGlobal_;
  double slop_ = 0;
  QPointer<QWidget> pressReceiver_;
  std::deque<Sample> samples_;

  // The sideways wheel burst under way: how far it went, whether it turned.
  int wheelAngle_ = 0;
  double wheelPixels_ = 0;
  bool wheelTurned_ = false;
  Timer wheelBurstEnd_;
};

}  // namespace zorva
