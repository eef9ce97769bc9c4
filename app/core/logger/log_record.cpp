/*
 * Gives log levels a comparable number and a readable name.
 */
#include "core/logger/log_record.h"

namespace zorva {

// The numbers rise with severity and off lies above error, so a plain comparison against the
// threshold is enough.
int priority(LogLevel level) { return static_cast<int>(level); }

QString levelName(LogLevel level) {
  switch (level) {
    case LogLevel::all:
      return QStringLiteral("All");
    case LogLevel::debug:
      return QStringLiteral("Debug");
    case LogLevel::info:
      return QStringLiteral("Info");
    case LogLevel::warning:
      return QStringLiteral("Warning");
    case LogLevel::error:
      return QStringLiteral("Error");
    case LogLevel::off:
      return QStringLiteral("Off");
  }
  return {};
}

}  // namespace zorva
