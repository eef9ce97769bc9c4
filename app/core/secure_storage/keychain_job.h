#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"

namespace zorva {

// Starts a keychain job and waits for its finished signal. The wait is
// connected before start(): a job may finish inside start() (an unavailable
// store fails at once), and a signal emitted before the connection is lost.
template <typename Job, typename Signal>
QCoro::Task<> startAndWaitForFinish(Job* job, Signal finished) {
  Completer<void> done;
  QObject::connect(job, finished, job, [done]() mutable { done.complete(); });
  job->start();
  co_await done.wait();
}

}  // namespace zorva
