/*
 * Builds the About page from watched translations and app info, and replaces the whole content
 * widget on a rebuild. Taps on the rows start detached tasks for the legal pages or the update
 * check, while taps on the icon go to the unlock counter. That counter is a member of the page,
 * not of the content, so its count survives rebuilds.
 */
#include "feature/markdown_terms/about_page.h"

#include "component/asset/svg_image.h"
#include "component/profile/profile_page_widgets.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/app_info/app_info.h"
#include "core/localization/translations_provider.h"
#include "core/profile/profile_services.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "core/theme/theme_accessor.h"
#include "feature/map_theme/presentation/active_map_tile_layers.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

// The suffix is appended without a space and has to bring its own separator.
QString compactVersionLine(const AppInfoEntity& info) {
  return QStringLiteral("Version ") + info.version + " " + info.buildNumber + info.buildSourceSuffix();
}

namespace {

// A row of links: its title and the chevron.
QWidget* aboutRow(const QString& label, std::function<void()> onTap, const char* key, Clock& taps, QWidget* parent) {
  return new ProfileTapRow(label, new SvgImage(assets::svg::arrowRight, QSizeF(20, 20)), std::move(onTap), key, taps,
                           parent);
}

}  // namespace

AboutPage::AboutPage(ProviderContainer& container, Router& router, QWidget* parent)
    : ConsumerWidget(container, parent), router_(&router) {
  setObjectName("about_page");
  setAutoFillBackground(true);
  // The layout must exist before a build is requested, because build() adds the content to it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void AboutPage::build() {
  const auto t = watch(translationsProvider);
  Clock& taps = *container().read(userViewsClockProvider);
  const auto info = watch(appInfoProvider);
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c.white);
  setPalette(pal);
  // Callbacks that need the page hold this guarded pointer, which turns null when the page is
  // destroyed. The router is captured as a plain pointer and must outlive the callbacks.
  QPointer<AboutPage> self(this);
  Router* r = router_;

  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 28, 0, 24);
  column->setSpacing(0);
  // The whole strip takes the taps, without feedback.
  auto* icon = new AppIconMark(64, [self] {
    if (self) self->handleAppIconTap();
  }, body);
  icon->setObjectName("about_app_icon");
  icon->setStrip(true);
  // The ":/" path resolves once the resource files are registered, so this call has to precede
  // loading the picture.
  if (registerBuiltInMapTiles()) icon->setPicture(QPixmap(QStringLiteral(":/assets/images/app_Icon2.webp")));
  column->addWidget(icon);
  column->addSpacing(8);
  auto* name = profileLabel(QStringLiteral("ZorvaVPN"), text.title, c.textPrimary, body);
  name->setAlignment(Qt::AlignHCenter);
  column->addWidget(name);
  column->addSpacing(4);
  // Until the app info has a value the line reads just "Version "; the watch brings a rebuild when
  // it arrives.
  auto* version = profileLabel(info.valueOrNull() ? compactVersionLine(*info.valueOrNull()) : QStringLiteral("Version "),
                               text.caption, c.textTertiary, body);
  version->setObjectName("about_version");
  version->setAlignment(Qt::AlignHCenter);
  column->addWidget(version);
  column->addSpacing(24);
  column->addWidget(aboutRow(
      t->pages().about().termsOfService(),
      [r] { startTask("about_page: TermsOfServiceRoute{}.push(*r)", TermsOfServiceRoute{}.push(*r)); },
      "about_terms_row", taps, body));
  column->addWidget(aboutRow(
      t->pages().about().privacyPolicy(),
      [r] { startTask("about_page: PrivacyPolicyRoute{}.push(*r)", PrivacyPolicyRoute{}.push(*r)); },
      "about_privacy_row", taps, body));
  column->addWidget(aboutRow(
      t->pages().about().checkUpdate(),
      [self] {
        if (self) startTask("about_page: checkForUpdates", self->checkForUpdates());
      },
      "about_check_update_row", taps, body));
  column->addStretch(1);

  QeltSnapScrollViewParams sp;
  sp.title = t->pages().about().title();
  sp.children = {body};
  sp.onBack = [r] {
    // As the bottom page of the stack, the back action does nothing.
    if (r->canPop()) r->pop();
  };
  auto* scroll = new QeltSnapScrollView(std::move(sp));
  // The old content is hidden and detached at once, so it never shares the layout with the new
  // one. Its deletion waits for the event loop, which lets a handler of the old widgets that is
  // still running finish first. On the first build the pointer is null.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = scroll;
  layout()->addWidget(scroll);
}

QCoro::Task<> AboutPage::checkForUpdates() {
  // The guarded pointer and the container's address are taken before the first suspension, because
  // the page may be gone on resumption and its members must not be touched then.
  QPointer<AboutPage> self(this);
  ProviderContainer* c = &container();
  co_await readFuture(*c, appInfoProvider);
  if (!self) co_return;
  // The update reminder (with its channel test sheet on dev builds) reports
  // the outcome itself; once started it outlives the page.
  auto check = c->read(profileServicesProvider).checkForUpdates;
  // `check` is a copy in the coroutine's frame, so the callable stays alive while its task is
  // suspended.
  co_await check(self);
}

void registerAboutPage(RoutePageRegistry& registry) {
  registerPage<AboutRoute>(registry, [](const AboutRoute&, const PageContext& c) -> QWidget* {
    return new AboutPage(c.container, c.router);
  });
}

}  // namespace zorva
