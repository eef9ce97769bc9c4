/*
 * Offers the activity rules as a text link that opens a markdown sheet, except while the wheel is
 * animating. The button is made once in the constructor; build() then follows the translations and
 * the check-in state, renewing the title and the lock that the tap handler reads.
 */
#include "feature/lucky_wheel/presentation/ui/page/activity_rule_button.h"

#include <QHBoxLayout>

#include "component/button/qelt_text_button.h"
#include "component/markdown/qelt_markdown_bottom_sheet.h"
#include "core/document/markdown_document_provider.h"
#include "core/localization/translations_provider.h"
#include "core/sheet/modal_sheets.h"
#include "core/theme/theme_accessor.h"
#include "feature/lucky_wheel/presentation/controller/check_in_controller.h"
#include "gen/translations.h"

namespace zorva {

QWidget* makeActivityRuleModal(ProviderContainer& container, QWidget* parent) {
  auto* sheet = new QeltMarkdownBottomSheet(container, luckyWheelTermsProvider, std::nullopt, parent);
  sheet->setObjectName("activity_rule_modal");
  return sheet;
}

ActivityRuleButton::ActivityRuleButton(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName("activity_rule_button");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  QeltTextButtonParams p;
  p.backgroundColor = Qt::transparent;
  p.padding = ui::ZorvaInsets{};
  p.textStyle = textOf(this).link.withColor(colorsOf(this).textTertiary);
  p.onTap = [this] {
    // Read at the moment of the tap, so the handler set once here follows each later build.
    if (locked_) return;
    // The sheet's builder gets the container's address and not `this`, so it does not depend on
    // the button still being there.
    ProviderContainer* c = &this->container();
    showActivityRuleModal(this, [c](QWidget* route) { return makeActivityRuleModal(*c, route); });
  };
  button_ = new QeltTextButton(p, this);
  button_->setObjectName("activity_rule_button.text");
  row->addWidget(button_, 0, Qt::AlignHCenter);
  // Only after button_ exists, since build() uses it without a check.
  requestBuild();
}

void ActivityRuleButton::build() {
  const auto t = watch(translationsProvider);
  const auto value = watch(checkInControllerProvider);
  // While no check-in value is available the link stays usable.
  locked_ = value.valueOrNull() && value.valueOrNull()->isAnimating;
  // Starts from the button's current parameters, so the style and the tap handler survive the
  // change of text.
  auto p = button_->qeltParams();
  p.text = t->pages().luckyWheel().activityRules().title();
  button_->setParams(p);
  button_->setAccessibleName(p.text);
}

}  // namespace zorva
