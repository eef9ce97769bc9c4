/*
 * Keeps the haptic feedback switch as notifier state, loaded from the preferences store and
 * written back on change. The three impact methods go through play(), which does nothing while the
 * switch is off and otherwise just counts the call. The store has to be open before the notifier
 * is built.
 */
#include "core/haptic/haptic_service.h"

#include <stdexcept>

#include "core/preferences/shared_preferences_provider.h"

namespace zorva {

const NotifierProvider<HapticService> hapticServiceProvider("hapticServiceProvider");
const FutureProvider<bool> canVibrateProvider(
    "canVibrateProvider", [](Ref) -> QCoro::Task<bool> { co_return false; }, Lifetime::keepAlive);

namespace {
// Rethrows the store's own opening error; a store without a value yet gives a logic_error instead
// of a wait.
std::shared_ptr<PreferencesStore> openedStore(const Ref& ref) {
  const auto store = ref.read(sharedPreferencesProvider);
  if (store.hasError()) std::rethrow_exception(store.errorOrNull()->exception);
  if (!store.hasValue()) throw std::logic_error("the preferences store is not open yet");
  return *store.valueOrNull();
}
}  // namespace

// Feedback is on until a stored false turns it off.
bool HapticService::build() { return openedStore(ref()).get()->getBool("haptic_feedback").value_or(true); }

QCoro::Task<> HapticService::play(HapticFeedbackType) {
  if (!state()) co_return;
  ++played_;  // the platform's impact feedback: none on desktop
}

QCoro::Task<> HapticService::lightImpact() { return play(HapticFeedbackType::lightImpact); }
QCoro::Task<> HapticService::mediumImpact() { return play(HapticFeedbackType::mediumImpact); }
QCoro::Task<> HapticService::heavyImpact() { return play(HapticFeedbackType::heavyImpact); }

QCoro::Task<> HapticService::updatePreference(bool enabled) {
  setState(enabled);
  if (!openedStore(ref())->setBool("haptic_feedback", enabled))
    throw std::runtime_error("cannot store haptic_feedback");
  co_return;
}

}  // namespace zorva
