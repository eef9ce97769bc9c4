/*
 * Fills the about pane by building a fresh column of widgets each time the translations or the app
 * information change, then swapping it for the old one. Rows push routes through the router given
 * at construction, or open a dialog through a service read from the container. The tap counter
 * lives in the pane and not in the column, so a rebuild does not reset it.
 */
#include "screen/page/desktop_profile_about.h"

#include "component/profile/profile_page_widgets.h"
#include "components/display/zorva_list_item.h"
#include "core/app_info/app_info.h"
#include "core/localization/translations_provider.h"
#include "core/profile/profile_services.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

QString desktopVersionLine(const AppInfoEntity* info) {
  if (!info) return QStringLiteral("Version ") + QChar(0x2014);
  // No separator is added here, so any space before the suffix has to come from
  // buildSourceSuffix() itself.
  return QStringLiteral("Version ") + info->version + info->buildSourceSuffix();
}

DesktopProfileAbout::DesktopProfileAbout(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("desktop_profile_about");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The layout must be installed before this request, because build() adds its result through
  // layout().
  requestBuild();
}

void DesktopProfileAbout::build() {
  const auto t = watch(translationsProvider);
  const auto info = watch(appInfoProvider);
  const auto& s = ui::ZorvaSemanticThemeData::of(this);
  const auto& text = textOf(this);
  auto pane = makePaneColumn(nullptr, "desktop_profile_about_body");
  auto* column = pane.column;
  column->addWidget(profileLabel(t->pages().profile().menu().about(), sizedStyle(text.heading1, 28, 32), s.textPrimary));

  // Becomes null when the pane is destroyed, so a late tap on the icon or the rating row does
  // nothing.
  QPointer<DesktopProfileAbout> self(this);
  auto* icon = new AppIconMark(64, [self] {
    if (self) self->handleAppIconTap();
  }, pane.body);
  icon->setObjectName("desktop_profile_app_icon");
  if (registerBuiltInMapTiles()) icon->setPicture(QPixmap(QStringLiteral(":/assets/images/app_Icon2.webp")));
  column->addSpacing(8);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  auto* name = profileLabel(QStringLiteral("ZorvaVPN"), sizedStyle(text.title, 16, 20), s.textPrimary, pane.body);
  name->setAlignment(Qt::AlignHCenter);
  column->addWidget(name);
  auto* version = profileLabel(desktopVersionLine(info.valueOrNull()), text.body, s.textTertiary, pane.body);
  version->setObjectName("desktop_profile_version");
  version->setAlignment(Qt::AlignHCenter);
  column->addWidget(version);
  column->addSpacing(8);

  // Held by the row handlers as a plain pointer, so the router has to outlive the pane.
  Router* r = router_;
  column->addWidget(profileListRow(
      t->pages().about().termsOfService(), std::nullopt,
      [r] {
        startTask("desktop_profile_about: TermsOfServiceRoute{}.push(*r)", TermsOfServiceRoute{}.push(*r));
      },
      "desktop_profile_terms_row", pane.body));
  column->addWidget(profileListRow(
      t->pages().about().privacyPolicy(), std::nullopt,
      [r] {
        startTask("desktop_profile_about: PrivacyPolicyRoute{}.push(*r)", PrivacyPolicyRoute{}.push(*r));
      },
      "desktop_profile_privacy_row", pane.body));
  ProviderContainer* c = &container();
  column->addWidget(profileListRow(t->pages().profile().menu().rate(), std::nullopt, [c, self] {
    if (self) c->read(profileServicesProvider).showDesktopReviewDialog(self);
  }, "desktop_profile_rate_row", pane.body));
  column->addStretch(1);

  // Detaching takes the old column out of the layout at once. deleteLater() keeps its widgets
  // alive until the event loop runs again, even if one of their handlers led here.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = pane.scroll;
  layout()->addWidget(pane.scroll);
}

}  // namespace zorva
