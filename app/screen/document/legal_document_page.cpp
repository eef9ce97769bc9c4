/*
 * Shows one markdown document in one of two frames, chosen at construction: a page that is built
 * once, or a dialog that is replaced when its title changes. The base class does the framing, and
 * each subclass hands it a document provider and a title. The routes registered at the end pass
 * their width flag as that choice.
 */
#include "screen/document/legal_document_page.h"

#include <QVBoxLayout>

#include "component/markdown/qelt_markdown_dialog.h"
#include "component/markdown/qelt_markdown_page.h"
#include "component/scaffold/route_pop.h"
#include "core/document/markdown_document_provider.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/route_page_registry.h"
#include "foundation/text/zorva_toolkit_texts.h"
#include "gen/translations.h"

namespace zorva {

// Does not request a build, because build() can call title(), which is still pure virtual while
// this constructor runs. Each subclass requests it from its own constructor.
LegalDocumentPage::LegalDocumentPage(ProviderContainer& container, bool asDialog,
                                     const FutureProvider<QString>& document, QWidget* parent)
    : ConsumerWidget(container, parent), asDialog_(asDialog), document_(&document) {
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
}

void LegalDocumentPage::build() {
  watch(translationsProvider);
  const AppLocale locale = watch(localePreferencesProvider);
  if (!asDialog_) {
    // The page has no texts of its own; its document follows the locale by itself.
    if (!frame_) {
      frame_ = new QeltMarkdownPage(container(), *document_, this);
      layout()->addWidget(frame_);
    }
    return;
  }
  const QString t = title();
  // The first build has no frame and goes on; later ones go on only if the title text differs.
  if (frame_ && t == shownTitle_) return;
  shownTitle_ = t;
  if (frame_) {
    layout()->removeWidget(frame_);
    // Deferred deletion lets a handler still running inside the old dialog finish.
    frame_->deleteLater();
    frame_->hide();
  }
  frame_ = new QeltMarkdownDialog(container(), t, *document_, [this] { popCurrentRoute(this); },
                                  ui::zorvaCloseButtonLabel(toQLocale(locale)), this);
  layout()->addWidget(frame_);
  frame_->show();
  // sizeHint() forwards to the frame, so the parent layout has to ask again after a swap.
  updateGeometry();
}

QSize LegalDocumentPage::sizeHint() const { return frame_ ? frame_->sizeHint() : QWidget::sizeHint(); }

PrivacyPolicy::PrivacyPolicy(ProviderContainer& container, bool asDialog, QWidget* parent)
    : LegalDocumentPage(container, asDialog, privacyPolicyProvider, parent) {
  setObjectName("privacy_policy");
  requestBuild();
}

// A plain read is enough, since build() already watches the translations and calls this again when
// they change.
QString PrivacyPolicy::title() const { return container().read(translationsProvider)->pages().about().privacyPolicy(); }

TermsOfService::TermsOfService(ProviderContainer& container, bool asDialog, QWidget* parent)
    : LegalDocumentPage(container, asDialog, termsOfServiceProvider, parent) {
  setObjectName("terms_of_service");
  requestBuild();
}

QString TermsOfService::title() const {
  return container().read(translationsProvider)->pages().about().termsOfService();
}

void registerDocumentPages(RoutePageRegistry& registry) {
  registerPage<PrivacyPolicyRoute>(registry, [](const PrivacyPolicyRoute&, const PageContext& c) -> QWidget* {
    return new PrivacyPolicy(c.container, c.desktopWidth);
  });
  registerPage<TermsOfServiceRoute>(registry, [](const TermsOfServiceRoute&, const PageContext& c) -> QWidget* {
    return new TermsOfService(c.container, c.desktopWidth);
  });
}

}  // namespace zorva
