#pragma once
// Keeps every log record, for tests that check what was (or was not) logged.
#include <QString>
#include <vector>

#include "core/logger/logger.h"

namespace zorva::test {

class RecordingLogs : public LogPrinter {
 public:
  void onLog(const LogRecord& r) override { records.push_back(r); }
  int count(const QString& needle) const {
    int n = 0;
    for (const auto& r : records) n += r.message.contains(needle) ? 1 : 0;
    return n;
  }
  int count(const QString& needle, LogLevel level) const {
    int n = 0;
    for (const auto& r : records) n += (r.level == level && r.message.contains(needle)) ? 1 : 0;
    return n;
  }
  // Every message and error text, one per line.
  QString all() const {
    QString out;
    for (const auto& r : records) out += r.message + " " + r.error.text() + "\n";
    return out;
  }
  std::vector<LogRecord> records;
};

}  // namespace zorva::test
