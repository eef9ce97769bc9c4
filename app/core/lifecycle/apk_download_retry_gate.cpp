#include "core/lifecycle/apk_download_retry_gate.h"

namespace zorva {
namespace {
QCoro::Task<> relay(Completer<void> source, Completer<bool> target, bool value) {
  co_await source.wait();
  target.complete(value);
}
}  // namespace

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
    relay(*pending_, first, true);
    relay(cancel, first, false);
    const bool resumed = co_await first.wait();
    if (!resumed) co_return false;
  }
  co_return true;
}

}  // namespace zorva
