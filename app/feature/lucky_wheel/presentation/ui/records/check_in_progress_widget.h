#pragma once
// The 30-day check-in challenge: the title, a status line by streak, a bar
// with three milestone nodes (first check-in, 7 days, 30 days with a crown)
// and the rule text. It only displays.
#include "platform/state/consumer_widget.h"

namespace zorva {

class Translations;

class CheckInProgressWidget : public ConsumerWidget {
 public:
  static constexpr QRgb kTrack = 0xFFFFECF2;
  static constexpr QRgb kFill = 0xFFFC1482;

  explicit CheckInProgressWidget(ProviderContainer& container, QWidget* parent = nullptr);

  static QString statusLine(long long streak, const Translations& t);
  // The fill length for a bar of width `barWidth` (both in width units).
  static double fillLength(long long streak, double barWidth);
  static bool nodeReached(int node, long long streak);  // node 0, 1, 2
  long long streak() const { return streak_; }
  QWidget* bar() const { return bar_; }

 protected:
  void build() override;

 private:
  long long streak_ = 0;
  QWidget* title_ = nullptr;
  QWidget* status_ = nullptr;
  QWidget* rule_ = nullptr;
  QWidget* bar_ = nullptr;
};

}  // namespace zorva
