#pragma once

#include <qcoro/qcorotask.h>
#include <memory>

#include "platform/async/completer.h"

namespace zorva {

// Tells the update download's retry loop whether the window is in the foreground.
class ApkDownloadRetryGate {
 public:
  static ApkDownloadRetryGate& instance();

  bool isForeground() const { return foreground_; }
  void setForeground(bool foreground);
  // True once in the foreground; false when `cancel` completes first.
  QCoro::Task<bool> waitUntilForeground(Completer<void> cancel);

 private:
  bool foreground_ = true;
  std::optional<Completer<void>> pending_;
};

}  // namespace zorva
