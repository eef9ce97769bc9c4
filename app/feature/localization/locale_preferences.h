#pragma once

#include <qcoro/qcorotask.h>

namespace zorva {

class ProviderContainer;

// Minimal: the locale's own state belongs to the localization feature.
struct LocalePreferences {
  // Removes the stored locale keys; a store failure propagates.
  static QCoro::Task<> resetToDeviceLocale(ProviderContainer& container);
};

}  // namespace zorva
