#pragma once
// Keeps the theme's "animations off" media setting in step with the
// platform's: read once at start and again whenever the application becomes
// active (the user may have changed it meanwhile). The read runs on a worker
// thread; the result is applied on the UI thread.
#include <functional>

class QObject;

namespace zorva {

// Follows while the returned object, owned by `parent`, lives; `read` stands
// in for the platform's setting in tests.
QObject* followPlatformAnimationSetting(QObject* parent, std::function<bool()> read = {});

}  // namespace zorva
