#pragma once
// The month calendar of check-in days: weeks from Sunday, one month at a
// time, from the month of registration to the fifth month after the current
// one. Every day shows its status picture and "month.day"; the reward days of
// the streak carry the tier badges, whose tooltips are the only taps.
#include <QDate>
#include <QDateTime>
#include <optional>

#include "model/enums.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

struct CheckInHistoryState;

class CustomCalendar : public ConsumerWidget {
 public:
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
  // The status of a shown day; none when not shown or without data.
  std::optional<CalendarDayStatus> statusOf(const QDate& day) const;
  QString headerText() const { return header_; }
  // Whether the calendar could draw (user, state and history present).
  bool hasContent() const { return hasContent_; }

 protected:
  void build() override;

 private:
  QDate focusedDay_;
  bool previousEnabled_ = false;
  bool nextEnabled_ = false;
  bool hasContent_ = false;
  QString header_;
  std::vector<std::pair<QDate, CalendarDayStatus>> statuses_;
  QWidget* body_ = nullptr;
};

}  // namespace zorva
