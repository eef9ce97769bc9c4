#pragma once
// What the sign-up pages call in other features, each behind one provider so
// tests can record it:
// - the policy agreement sheet of the narrow layout (the documents feature);
// - the device-quota check after a returning user signs in (membership).
#include <QString>
#include <functional>
#include <optional>

#include "i18n/app_locale.h"
#include "platform/state/provider.h"

class QWidget;

namespace zorva {

class ProviderContainer;

// Opens the agreement sheet over `context`; onAgree runs when the user agrees.
using PolicyAgreementSheet =
    std::function<void(QWidget* context, ProviderContainer& container, std::function<void()> onAgree)>;
extern const Provider<PolicyAgreementSheet> policyAgreementSheetProvider;

// Opens the device-quota page when the signed-in account (the user
// controller's pending user) is over its device quota.
using PostLoginQuotaCheck = std::function<void(QWidget* context, ProviderContainer& container)>;
extern const Provider<PostLoginQuotaCheck> postLoginQuotaCheckProvider;


// The toolkit's own close and back labels, which the app's tables lack.
QString toolkitButtonLabel(AppLocale locale, bool close);

}  // namespace zorva
