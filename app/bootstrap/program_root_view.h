#pragma once

class QWidget;

namespace zorva {

class ProviderContainer;

// The root view as the program builds it: the app with its update reminder
// host and window wrapper.
QWidget* programRootView(ProviderContainer& container);

}  // namespace zorva
