#pragma once

#include <QString>
#include <cstdio>

#include "core/logger/log_record.h"

namespace zorva {

// One line per record on standard output; a stack trace follows as a second output.
class ConsolePrinter : public LogPrinter {
 public:
  explicit ConsolePrinter(std::FILE* out = stdout) : out_(out) {}
  void onLog(const LogRecord& record) override;
  // "14:03:07.123 [INFO]     bootstrap : message"
  static QString formatLine(const LogRecord& record);

 private:
  std::FILE* out_;
};

}  // namespace zorva
