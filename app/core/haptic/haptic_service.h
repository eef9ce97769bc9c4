#pragma once

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"
#include "platform/state/async_providers.h"
#include "platform/state/notifier.h"

namespace zorva {

// Plays haptic feedback unless the user switched it off; desktop machines
// have no vibration, so the platform call does nothing.
class HapticService : public Notifier<bool> {
 public:
  bool build() override;
  QCoro::Task<> lightImpact();
  QCoro::Task<> mediumImpact();
  QCoro::Task<> heavyImpact();
  QCoro::Task<> play(HapticFeedbackType type);
  // State first, then the stored preference; a failed write reaches the caller.
  QCoro::Task<> updatePreference(bool enabled);
  int playedCount() const { return played_; }

 private:
  int played_ = 0;
};

extern const NotifierProvider<HapticService> hapticServiceProvider;
extern const FutureProvider<bool> canVibrateProvider;

}  // namespace zorva
