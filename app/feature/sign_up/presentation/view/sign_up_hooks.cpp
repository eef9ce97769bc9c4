#include "feature/sign_up/presentation/view/sign_up_hooks.h"

#include <QVBoxLayout>

#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "gen/translations.h"
#include "view/component/button/qelt_button.h"
#include "view/component/scaffold/route_pop.h"
#include "view/sheet/policy_bottom_sheet.h"

namespace zorva {

namespace {

struct PostLoginQuotaCheckStandIn : PresLogger<PostLoginQuotaCheckStandIn> {};

}  // namespace

const Provider<PolicyAgreementSheet> policyAgreementSheetProvider{
    "policyAgreementSheetProvider", [](Ref) -> PolicyAgreementSheet {
      return [](QWidget* context, ProviderContainer& container, std::function<void()> onAgree) {
        showPolicyBottomSheet(context, container, std::move(onAgree));
      };
    }};

// Until the membership feature brings the device-quota page.
const Provider<PostLoginQuotaCheck> postLoginQuotaCheckProvider{
    "postLoginQuotaCheckProvider", [](Ref) -> PostLoginQuotaCheck {
      return [](QWidget*, ProviderContainer&) {
        static PostLoginQuotaCheckStandIn log;
        log.logger().info(QStringLiteral("Post-login quota check not available in this build"));
      };
    }};

QString toolkitButtonLabel(AppLocale locale, bool close) {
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
