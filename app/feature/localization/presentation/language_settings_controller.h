#pragma once

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "core/logger/logger.h"
#include "feature/localization/presentation/language_settings_state.h"
#include "feature/user/data/user_requests.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

namespace zorva {

Language languageOf(AppLocale locale);
AppLocale appLocaleOf(Language language);

// The one place that changes the interface language on request: applies a
// choice locally and pushes it to the account with a long back-off, and
// adopts a language changed on the account from elsewhere.
class LanguageSettingsController : public PresLogger<LanguageSettingsController>,
                                   public std::enable_shared_from_this<LanguageSettingsController> {
 public:
  static constexpr int kSyncAttempts = 10;
  static constexpr Milliseconds kAttemptLimit{15'000};

  LanguageSettingsController(Ref ref, Clock* clock);
  virtual ~LanguageSettingsController() = default;

  const LanguageSettingsState& state() const { return state_; }
  int syncGeneration() const { return syncGeneration_; }

  void selectLocale(AppLocale locale);
  QCoro::Task<Result<Unit>> handleSave();
  // Adopts a locale without telling the backend (it came from there).
  QCoro::Task<> changeLocale(AppLocale locale);
  // Completes when the check is done; a push goes on in the background.
  virtual QCoro::Task<> syncBackendLocale();

  // The interface locale changed (from here or elsewhere): older backend work is abandoned.
  void onLocaleChanged(AppLocale locale);

 protected:
  // For test doubles of start-up.
  LanguageSettingsController() = default;

 private:
  void setState(LanguageSettingsState next);
  QCoro::Task<Result<Unit>> applyLocale(AppLocale locale);
  bool isSyncCurrent(int generation, int revision) const;
  static QCoro::Task<> syncLanguageToBackendWithRetry(std::shared_ptr<LanguageSettingsController> self,
                                                      UpdateLanguageRequest request, int generation,
                                                      int revision);

  std::optional<Ref> ref_;
  Clock* clock_ = &Clock::system();
  LanguageSettingsState state_;
  int syncGeneration_ = 0;
};

extern const Provider<std::shared_ptr<LanguageSettingsController>> languageSettingsControllerProvider;
// The controller's state for views to watch.
extern const StateProvider<LanguageSettingsState> languageSettingsStateProvider;

}  // namespace zorva
