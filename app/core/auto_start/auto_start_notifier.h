#pragma once

#include "core/logger/logger.h"
#include "platform/state/async_providers.h"

namespace zorva {

// Whether the program is registered to start at log-on, kept in line with
// the preference "start_on_boot" (the preference wins when they differ).
class AutoStartNotifier : public AsyncNotifier<bool>, public InfraLogger<AutoStartNotifier> {
 public:
  QCoro::Task<bool> build() override;

  QCoro::Task<> enable();
  QCoro::Task<> disable();

 private:
  QCoro::Task<> switchTo(bool on);
  void registerOrRemove(bool on);
};

extern const AsyncNotifierProvider<AutoStartNotifier> autoStartNotifierProvider;

}  // namespace zorva
