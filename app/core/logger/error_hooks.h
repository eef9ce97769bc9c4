#pragma once

#include <qcoro/qcorotask.h>

namespace zorva {

// Qt's critical and fatal messages become framework errors on the "app"
// logger; other Qt messages keep their previous handling. Errors that the
// platform layer cannot hand to a caller (a throwing microtask or listener)
// are logged as uncaught errors.
void installErrorHooks();

// Runs a task nobody awaits; an error that escapes it is logged as an
// uncaught error and the process keeps running.
QCoro::Task<> runGuarded(QCoro::Task<> task);

}  // namespace zorva
