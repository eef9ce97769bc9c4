/*
 * Shows the membership terms as a markdown sheet by passing a content factory to the overload that
 * takes one; the factory gets the sheet as parent and the button text, and the container must
 * outlive it.
 */
#include "component/sheet/auto_renew_policy_bottom_sheet.h"

#include "component/markdown/qelt_markdown_bottom_sheet.h"
#include "core/document/markdown_document_provider.h"
#include "core/sheet/modal_sheets.h"

namespace zorva {

void showAutoRenewPolicyBottomSheet(QWidget* context, ProviderContainer& container) {
  ProviderContainer* c = &container;
  showAutoRenewPolicyBottomSheet(context, [c](QWidget* sheet, const QString& buttonText) -> QWidget* {
    return new QeltMarkdownBottomSheet(*c, membershipTermsProvider, buttonText, sheet);
  });
}

}  // namespace zorva
