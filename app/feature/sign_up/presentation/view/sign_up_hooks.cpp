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

namespace zorva {

namespace {

struct PostLoginQuotaCheckStandIn : PresLogger<PostLoginQuotaCheckStandIn> {};

// The agreement text with its two buttons; a stand-in for the documents
// feature's sheet, which brings the document links.
QWidget* standInAgreementContent(QWidget* context, ProviderContainer& container, std::function<void()> onAgree) {
  const auto t = container.read(translationsProvider);
  const auto& m = t->pages().signUp().modal();
  const auto& colors = colorsOf(context);
  const auto& text = textOf(context);
  auto* w = new QWidget();
  w->setObjectName("policy_agreement_sheet");
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(20, 24, 20, 24);
  l->setSpacing(12);
  auto* title = makeWrappedLabel(text.heading3.withColor(colors.textPrimary), w);
  title->setText(m.title());
  title->setObjectName("policy_agreement_sheet.title");
  l->addWidget(title);
  auto* body = makeWrappedLabel(text.body.withColor(colors.textSecondary), w);
  body->setText(m.content().join(QString()));
  body->setObjectName("policy_agreement_sheet.content");
  l->addWidget(body);
  l->addSpacing(12);
  QeltButtonParams agree;
  agree.text = m.agree();
  agree.size = ButtonSize::large;
  agree.width = std::numeric_limits<double>::infinity();
  agree.textStyle = text.title.withColor(colors.textInverse);
  agree.onPressed = [w, onAgree] {
    popCurrentRoute(w);
    if (onAgree) onAgree();
  };
  auto* agreeButton = new QeltButton(agree, w);
  agreeButton->setObjectName("policy_agreement_sheet.agree");
  agreeButton->setAccessibleName(m.agree());
  l->addWidget(agreeButton);
  QeltButtonParams cancel;
  cancel.text = m.disagree();
  cancel.type = ButtonType::outline;
  cancel.size = ButtonSize::large;
  cancel.width = std::numeric_limits<double>::infinity();
  cancel.textStyle = text.title.withColor(colors.textPrimary);
  cancel.onPressed = [w] { popCurrentRoute(w); };
  auto* cancelButton = new QeltButton(cancel, w);
  cancelButton->setObjectName("policy_agreement_sheet.cancel");
  cancelButton->setAccessibleName(m.disagree());
  l->addWidget(cancelButton);
  return w;
}

}  // namespace

void showStandInPolicyAgreementSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree) {
  ProviderContainer* c = &container;
  showPolicyBottomSheet(context, container, std::move(onAgree),
                        [c](QWidget* ctx, std::function<void()> agree) {
                          return standInAgreementContent(ctx, *c, std::move(agree));
                        });
}

const Provider<PolicyAgreementSheet> policyAgreementSheetProvider{
    "policyAgreementSheetProvider", [](Ref) -> PolicyAgreementSheet { return showStandInPolicyAgreementSheet; }};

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
