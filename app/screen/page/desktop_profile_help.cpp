/*
 * Draws the help pane from the state of the FAQ source: placeholder rows while it loads, one row
 * per category when it has data, and no category rows after an error. Each build reduces that
 * state to a string, which picks the branch and is also what faqState() reports. The support row
 * stands outside the branches, so it can be reached in all three states.
 */
#include "screen/page/desktop_profile_help.h"

#include "component/profile/profile_page_widgets.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/display/zorva_list_item.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

DesktopProfileHelp::DesktopProfileHelp(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("desktop_profile_help");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void DesktopProfileHelp::build() {
  const auto t = watch(translationsProvider);
  // Follows the FAQ source: a language change recreates it and the rows load again.
  const auto faq = watch(profileFaqCategoriesProvider);
  // Loading is tested first, then the error, so a source that reports both counts as loading.
  faqState_ = faq.isLoading()  ? QStringLiteral("loading")
              : faq.hasError() ? QStringLiteral("error")
                               : QStringLiteral("data");
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  auto pane = makePaneColumn(nullptr, "desktop_profile_help_body");
  auto* column = pane.column;
  column->addWidget(profileLabel(t->pages().ticket().helpCenter(), sizedStyle(text.heading1, 28, 32), s.textPrimary));
  column->addWidget(profileLabel(t->pages().ticket().faq(), sizedStyle(text.heading3, 20, 24), s.textPrimary));
  Router* r = router_;
  if (faqState_ == "loading") {
    auto* rows = new QWidget();
    auto* l = new QVBoxLayout(rows);
    l->setContentsMargins(0, 0, 0, 0);
    // The eight placeholders use the real row widget with an empty handler, so they take the shape
    // of the rows to come but lead nowhere.
    for (int i = 0; i < 8; ++i)
      l->addWidget(profileListRow(QStringLiteral("Placeholder for FAQ category"), std::nullopt, {}, "desktop_faq_placeholder",
                                  rows));
    auto* skeleton = new SkeletonEffect(rows);
    skeleton->setObjectName("desktop_profile_faq_loading");
    column->addWidget(skeleton);
  } else if (const auto* categories = faq.hasError() ? nullptr : faq.valueOrNull()) {
    // The list belongs to the local faq value and is gone when build() returns, so the handler
    // below captures a copy of the id and no reference to the category.
    for (const auto& category : *categories) {
      const auto id = category.id;
      // Id 12 gives "desktop_profile_faq_12". The array is a named variable so that constData()
      // stays valid for the whole call below.
      const QByteArray key = "desktop_profile_faq_" + QByteArray::number(static_cast<qlonglong>(id));
      column->addWidget(profileListRow(category.title, std::nullopt, [r, id] {
        DesktopFaqDetailRoute route;
        route.categoryId = id;
        startTask("desktop_profile_help: push", route.push(*r));
      }, key.constData(), pane.body));
    }
  }
  column->addWidget(profileLabel(t->pages().desktopProfile().support(), sizedStyle(text.heading3, 20, 24), s.textPrimary));
  column->addWidget(profileListRow(
      t->pages().desktopProfile().contactSupport(), t->pages().desktopProfile().contactSupportDescription(),
      [r] {
        startTask("desktop_profile_help: DesktopContactCustomerServiceR",
                  DesktopContactCustomerServiceRoute{}.push(*r));
      },
      "desktop_profile_contact_support_row", pane.body));
  column->addStretch(1);
  // The old column leaves the layout now and is deleted later, from the event loop.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = pane.scroll;
  layout()->addWidget(pane.scroll);
}

}  // namespace zorva
