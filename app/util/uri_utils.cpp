/*
 * Opens addresses through the launcher passed in, turning an exception from it into a logged
 * warning and a false result. The store-listing coroutine chooses an address by distribution
 * channel and sends it through the same launch step. On Google Play a second address is tried, and
 * only after the first launch has returned false.
 */
#include "util/uri_utils.h"

#include "core/app_info/distribution_channel.h"
#include "core/logger/logger.h"
#include "util/external_links.h"

namespace zorva {

QCoro::Task<bool> UriUtils::tryLaunch(QUrl url, std::shared_ptr<UrlLauncher> launcher) {
  static const Logger logger("UriUtils");
  // The query may carry a one-time code, and warnings are uploaded: log the address without it.
  const QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  logger.debug("launching [" + address + "]");
  // The exception is carried out of the handler, so the warning and the co_return run after the
  // catch block has ended.
  std::exception_ptr error;
  try {
    auto can = launcher->canLaunch(url);
    if (co_await std::move(can)) {
      auto launched = launcher->launch(url);
      co_return co_await std::move(launched);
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
      auto store = UriUtils::tryLaunch(links.googlePlay(), launcher);
      // False covers both an address the launcher can't open and a launch that threw, so either
      // case leads to the web page.
      if (!co_await std::move(store)) {
        auto web = UriUtils::tryLaunch(links.googlePlayWeb(), launcher);
        co_await std::move(web);
      }
      break;
    }
    case DistributionChannel::iosAppStore:
    case DistributionChannel::macAppStore: {
      // No in-app review service on desktop: the store's review page.
      auto review = UriUtils::tryLaunch(links.appStoreReview(), launcher);
      co_await std::move(review);
      break;
    }
    default: {
      auto review = UriUtils::tryLaunch(links.trustpilotReview(), launcher);
      co_await std::move(review);
      break;
    }
  }
}

}  // namespace zorva
