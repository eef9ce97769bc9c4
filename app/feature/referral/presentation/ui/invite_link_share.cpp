/*
 * Carries one press on a share control through to the share sheet in a detached coroutine: start()
 * takes the running flag, run() finds and checks the link, and shareText() hands it over. The
 * coroutines are static and work on a container handle, a guarded widget pointer and a shared
 * flag, so a run never needs the InviteLinkShare object itself once it has begun.
 */
#include "feature/referral/presentation/ui/invite_link_share.h"

#include <QUrl>

#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/share/share_sheet_provider.h"
#include "core/toast/toasts.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/provider_container.h"

namespace zorva {

namespace {

const Logger& shareLogger() {
  static const Logger log(QStringLiteral("InviteLinkShare"));
  return log;
}

}  // namespace

bool InviteLinkShare::isShareableLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

void InviteLinkShare::start(QWidget* context, std::optional<QString> storedLink) {
  if (*running_) return;
  *running_ = true;
  startTask("invite_link_share: run",
            run(container_->handle(), QPointer<QWidget>(context), std::move(storedLink), running_));
}

QCoro::Task<> InviteLinkShare::run(ContainerHandle container, QPointer<QWidget> context,
                                   std::optional<QString> storedLink, std::shared_ptr<bool> running) {
  // Clears the flag on every way out, early co_return and exceptions included; without it one
  // failed run would block all later presses. The shared pointer keeps the flag valid even if the
  // InviteLinkShare is destroyed during a wait.
  struct Release {
    std::shared_ptr<bool> flag;
    ~Release() { *flag = false; }
  } release{running};
  std::optional<QString> link = storedLink;
  if (!link || link->isEmpty()) {
    if (!context || container.isGone()) co_return;
    auto controller = container.get()->read(referralControllerProvider.notifier());
    // None: the controller has shown the failure already.
    link = co_await controller->generateDubLink();
    if (!link || link->isEmpty()) co_return;
  }
  // The link may come after the page or the container went.
  ProviderContainer* c = container.get();
  // Both are checked again because either may have gone while the link was generated.
  if (!context || !c) co_return;
  if (!isShareableLink(*link)) {
    shareLogger().warning("Invite link is not an http(s) address; not shared.");
    showErrorToast(c->read(translationsProvider)->pages().referral().linkNotShareable(), context);
    co_return;
  }
  co_await shareText(*c, context, QUrl(*link, QUrl::StrictMode).toString());
}

QCoro::Task<> InviteLinkShare::shareText(ProviderContainer& container, QPointer<QWidget> context, QString text) {
  auto sheet = container.read(shareSheetProvider);
  // Shared or dismissed, the page goes on as it was.
  const ShareResult result = co_await sheet->shareText(context.data(), std::move(text));
  shareLogger().debug("Invite link share: " + result.raw);
}

}  // namespace zorva
