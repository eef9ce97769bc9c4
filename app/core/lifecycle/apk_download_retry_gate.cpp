#include "core/lifecycle/apk_download_retry_gate.h"

namespace zorva {

ApkDownloadRetryGate& ApkDownloadRetryGate::instance() {
  static ApkDownloadRetryGate gate;
  return gate;
}

void ApkDownloadRetryGate::setForeground(bool foreground) {
  if (foreground == foreground_) return;
  foreground_ = foreground;
  if (foreground) {
    if (pending_) pending_->complete();
    pending_.reset();
  } else {
    pending_.emplace();
  }
}

QCoro::Task<bool> ApkDownloadRetryGate::waitUntilForeground(Completer<void> cancel) {
  while (!foreground_) {
    if (!pending_) pending_.emplace();
    Completer<bool> first;
    // Callbacks, not waiting coroutines: whichever side loses is withdrawn
    // when this wait ends, instead of waiting on its completer for ever.
    auto onForeground = pending_->onComplete([first]() mutable { first.complete(true); });
    auto onCancel = cancel.onComplete([first]() mutable { first.complete(false); });
    const bool resumed = co_await first.wait();
    if (!resumed) co_return false;
  }
  co_return true;
}

}  // namespace zorva
