/*
 * Opens the web site in the browser, signed in by a transfer code when one can be generated. A
 * failed code request is logged and does not stop the launch, which then uses the plain fallback
 * address. The result tells whether some address was opened.
 */
#include "feature/transfer_code/presentation/transfer_code_website_launcher.h"

#include "core/logger/logger.h"
#include "core/util/external_links.h"
#include "core/util/uri_utils.h"
#include "feature/transfer_code/data/transfer_code_service.h"

namespace zorva {

QCoro::Task<bool> TransferCodeWebsiteLauncher::open(QUrl fallback, AppLocale locale,
                                                    ProviderContainer* container,
                                                    TransferCodeWebsiteTarget target,
                                                    std::shared_ptr<UrlLauncher> launcher) {
  static const Logger logger("TransferCodeWebsiteLauncher");
  auto service = container->read(transferCodeServiceProvider);
  const auto result = co_await service->generateTransferCode();
  // Starts as the fallback, so a failed code request needs no branch of its own to choose an
  // address.
  QUrl chosen = fallback;
  if (result.isSuccess()) {
    const ExternalLinks links;
    chosen = target == TransferCodeWebsiteTarget::landing
                 ? links.transferCodeLanding(locale, result.value().code)
                 : links.transferCodeMembership(locale, result.value().code);
  } else {
    logger.warning("Failed to generate transfer code", result.failureOrNull());
  }
  const bool opened = co_await UriUtils::tryLaunch(chosen, launcher);
  // A second try makes sense only for a different address. Without a code, `chosen` equals
  // `fallback`, and the same launch is not repeated.
  if (!opened && chosen != fallback) {
    co_return co_await UriUtils::tryLaunch(fallback, launcher);
  }
  co_return opened;
}

}  // namespace zorva
