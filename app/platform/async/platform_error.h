#pragma once

#include <exception>
#include <functional>

namespace zorva {

// Errors that no caller can receive: a microtask that threw, a listener that
// failed while a provider notified. The application installs a hook that logs
// them; until then they go to Qt's warning output. The hook runs on the thread
// that hit the error.
using PlatformErrorHook = std::function<void(std::exception_ptr)>;

// Installs the hook and yields the previous one (empty for the default).
PlatformErrorHook setPlatformErrorHook(PlatformErrorHook hook);

// Hands the error to the hook. Never throws, also not when the hook does.
void reportPlatformError(std::exception_ptr error) noexcept;

}  // namespace zorva
