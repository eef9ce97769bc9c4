#pragma once

namespace zorva {

// Qt's critical and fatal messages become framework errors on the "app"
// logger; other Qt messages keep their previous handling. Errors that the
// platform layer cannot hand to a caller (a throwing microtask or listener,
// a started task that failed)
// are logged as uncaught errors.
void installErrorHooks();

}  // namespace zorva
