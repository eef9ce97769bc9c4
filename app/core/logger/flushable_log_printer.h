#pragma once

#include "core/logger/log_record.h"

namespace zorva {

// A printer with queued work that can be flushed when due.
class FlushableLogPrinter : public LogPrinter {
 public:
  virtual void flushIfNeeded() = 0;
};

}  // namespace zorva
