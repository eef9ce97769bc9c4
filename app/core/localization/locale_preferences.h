#pragma once

#include <optional>

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "core/localization/platform_locale.h"
#include "i18n/app_locale.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace zorva {

inline const QString kLocalePreferenceKey = QStringLiteral("locale");
inline const QString kPendingBackendSyncLocaleKey = QStringLiteral("pending_backend_sync_locale");

// The user's preferred system locales, in the platform's order.
extern const Provider<QList<PlatformLocale>> systemLocalesProvider;

// The interface language: the stored choice, else the device's. A second
// stored mark remembers a choice that still has to reach the backend.
class LocalePreferences : public Notifier<AppLocale> {
 public:
  AppLocale build() override;

  // The state changes at once, then the choice is stored.
  QCoro::Task<void> setLocale(AppLocale locale);
  // Forgets the choice and the pending mark; the device language applies.
  QCoro::Task<void> resetToDeviceLocale();
  QCoro::Task<void> markBackendSyncPending(AppLocale locale);
  std::optional<AppLocale> readPendingBackendSyncLocale() const;
  // Removes the pending mark only when it names this locale.
  QCoro::Task<void> clearBackendSyncPending(AppLocale locale);

  static AppLocale findDeviceLocale(const QList<PlatformLocale>& preferred);
  static std::optional<AppLocale> tryMapLocale(const PlatformLocale& locale);
  static AppLocale mapChineseLocale(const PlatformLocale& locale);

 private:
  AppLocale deviceLocale() const;
};

extern const NotifierProvider<LocalePreferences> localePreferencesProvider;

}  // namespace zorva
