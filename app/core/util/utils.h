#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

class QWidget;

#include "core/model/enums.h"

namespace zorva {

class ProviderContainer;

// Masks sensitive text. Never reads out of range: an e-mail without a usable
// "@" is masked like a full text, a short phone keeps what it has.
QString obscureText(const QString& text, ObscureType type);

// "1234.56" from 123456 cents; "$" in front for display.
QString toDollarString(qint64 cents);
QString toDollarDisplay(qint64 cents);

// The bottom padding of sheets and scaffolds: the larger of the spacing step
// of 20 and the window's bottom system inset (none on the desktop) plus the
// step of 8, from the theme at `context`.
double getPaddingBottom(const QWidget* context);

// Counts successful connections in the "connection_times" preference.
QCoro::Task<> updateAndCheckReviewData(ProviderContainer& container);

struct PlatformUtils {
  static QCoro::Task<bool> isIPadOS();
};

}  // namespace zorva
