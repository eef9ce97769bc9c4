#pragma once

#include <QUrl>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"
#include "i18n/app_locale.h"
#include "platform/os/url_launcher.h"
#include "platform/state/provider_container.h"

namespace zorva {

// Opens a web site page signed in through a one-time transfer code, or the
// plain fallback page when no code can be had.
class TransferCodeWebsiteLauncher {
 public:
  // Whether a page was opened.
  static QCoro::Task<bool> open(QUrl fallback, AppLocale locale, ProviderContainer* container,
                                TransferCodeWebsiteTarget target,
                                std::shared_ptr<UrlLauncher> launcher = platformUrlLauncher());
};

}  // namespace zorva
