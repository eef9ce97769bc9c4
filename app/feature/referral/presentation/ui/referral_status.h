#pragma once
// The reward status of one invited friend, as the records page and the
// desktop history write and colour it.
#include <QColor>
#include <QString>

namespace zorva {

class Translations;
struct QeltColorSystem;
struct ReferralModel;

struct ReferralStatusLook {
  QString text;
  QColor foreground;
  QColor background;  // the desktop tag's; the mobile badge is filled with foreground

  bool operator==(const ReferralStatusLook&) const = default;
  // "Rewarded n month(s) of Pro" in the success colour, else "Pending
  // purchase" in the colour of warning toasts.
  static ReferralStatusLook forRecord(const ReferralModel& record, const Translations& t, const QeltColorSystem& c);
  // "Rewarded · n Month(s)" green on pale green, else "Pending purchase"
  // amber on pale yellow.
  static ReferralStatusLook forDesktopRecord(const ReferralModel& record, const Translations& t);
};

}  // namespace zorva
