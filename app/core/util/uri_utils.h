#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <memory>

#include "platform/os/url_launcher.h"

namespace zorva {

struct UriUtils {
  // Opens the address; false (with a warning) when it cannot. Never throws.
  static QCoro::Task<bool> tryLaunch(QUrl url, std::shared_ptr<UrlLauncher> launcher = platformUrlLauncher());
};

// Opens the review page that fits the build's distribution channel.
QCoro::Task<> openReviewStoreListing(std::shared_ptr<UrlLauncher> launcher = platformUrlLauncher());

}  // namespace zorva
