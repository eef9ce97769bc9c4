#pragma once
// The four bundled documents in the interface language. Each provider
// watches the locale, so an open document switches files by itself, and is
// disposed when no view watches it.
#include <QString>

#include "i18n/app_locale.h"
#include "platform/state/async_providers.h"

namespace zorva {

QCoro::Task<QString> privacyPolicy(Ref ref);
QCoro::Task<QString> termsOfService(Ref ref);
QCoro::Task<QString> membershipTerms(Ref ref);
QCoro::Task<QString> luckyWheelTerms(Ref ref);

extern const FutureProvider<QString> privacyPolicyProvider;
extern const FutureProvider<QString> termsOfServiceProvider;
extern const FutureProvider<QString> membershipTermsProvider;
extern const FutureProvider<QString> luckyWheelTermsProvider;

}  // namespace zorva
