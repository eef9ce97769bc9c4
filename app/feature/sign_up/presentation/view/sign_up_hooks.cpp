/*
 * Supplies the default functions behind the two sign-up hooks, and the fixed back and close
 * labels. Each provider yields a function object that the page reads and then calls, so an
 * override swaps the call without touching the page. Widget and container arrive with the call and
 * are not stored in the provider.
 */
#include "feature/sign_up/presentation/view/sign_up_hooks.h"

#include <QPointer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/scaffold/route_pop.h"
#include "component/sheet/policy_bottom_sheet.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/router/router_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "feature/membership/presentation/quota_navigation_helper.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

const Provider<PolicyAgreementSheet> policyAgreementSheetProvider{
    "policyAgreementSheetProvider", [](Ref) -> PolicyAgreementSheet {
      return [](QWidget* context, ProviderContainer& container, std::function<void()> onAgree) {
        showPolicyBottomSheet(context, container, std::move(onAgree));
      };
    }};

const Provider<PostLoginQuotaCheck> postLoginQuotaCheckProvider{
    "postLoginQuotaCheckProvider", [](Ref) -> PostLoginQuotaCheck {
      // The user is passed as a future, so the check can start before the user has loaded. The
      // widget may be destroyed during that wait, hence the QPointer.
      return [](QWidget* context, ProviderContainer& container) {
        // The result only tells whether the quota page took over; nothing follows it here.
        startTask("sign_up_hooks: handlePostLoginQuotaCheck",
                  QuotaNavigationHelper::handlePostLoginQuotaCheck(
                      QPointer<QWidget>(context), container.read(routerProvider).get(),
                      readFuture(container, userControllerProvider)));
      };
    }};

QString toolkitButtonLabel(AppLocale locale, bool close) {
  // Without a default label, a compiler that warns about unhandled enum values points here when a
  // locale is added. English leaves the switch and shares the fallback below.
  switch (locale) {
    case AppLocale::zhHans:
      return close ? QStringLiteral("关闭") : QStringLiteral("返回");
    case AppLocale::zhHant:
      return close ? QStringLiteral("關閉") : QStringLiteral("返回");
    case AppLocale::ru:
      return close ? QStringLiteral("Закрыть") : QStringLiteral("Назад");
    case AppLocale::en:
      break;
  }
  return close ? QStringLiteral("Close") : QStringLiteral("Back");
}

}  // namespace zorva
