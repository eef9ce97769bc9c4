/*
 * Opens addresses through a UrlLauncher and picks the review page for the build's channel.
 * openReviewStoreListing awaits tryLaunch, which turns refusals and launch exceptions alike into
 * false, so the channel switch needs no error handling of its own.
 */
#include "core/util/uri_utils.h"

#include "core/app_info/distribution_channel.h"
#include "core/logger/logger.h"
#include "core/util/external_links.h"

namespace zorva {

QCoro::Task<bool> UriUtils::tryLaunch(QUrl url, std::shared_ptr<UrlLauncher> launcher) {
  static const Logger logger("UriUtils");
  // The query may carry a one-time code, and warnings are uploaded: log the address without it.
  const QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  logger.debug("launching [" + address + "]");
  std::exception_ptr error;
  try {
    auto can = launcher->canLaunch(url);
    if (co_await std::move(can)) {
      // Awaited inside the try, so that a failure arriving after a suspension still reaches the
      // catch. The launcher gets the full url; only the logged address is shortened.
      co_return co_await launcher->launch(url);
    }
    logger.warning("can't launch [" + address + "]");
    co_return false;
  } catch (...) {
    error = std::current_exception();
  }
  logger.warning("error launching [" + address + "]", LogError(error));
  co_return false;
}

QCoro::Task<> openReviewStoreListing(std::shared_ptr<UrlLauncher> launcher) {
  const ExternalLinks links;
  switch (readDistributionChannel()) {
    case DistributionChannel::androidGooglePlay: {
      // False covers both a refusal and an error, and either one leads to the web address.
      if (!co_await UriUtils::tryLaunch(links.googlePlay(), launcher)) {
        co_await UriUtils::tryLaunch(links.googlePlayWeb(), launcher);
      }
      break;
    }
    case DistributionChannel::iosAppStore:
    case DistributionChannel::macAppStore: {
      // No in-app review service on desktop: the store's review page.
      co_await UriUtils::tryLaunch(links.appStoreReview(), launcher);
      break;
    }
    default: {
      co_await UriUtils::tryLaunch(links.trustpilotReview(), launcher);
      break;
    }
  }
}

}  // namespace zorva
