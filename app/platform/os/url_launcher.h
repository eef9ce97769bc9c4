#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <memory>

namespace zorva {

// Opens addresses in the system's browser or store application.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  virtual QCoro::Task<bool> canLaunch(QUrl url) = 0;
  virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

// QDesktopServices: web and mail addresses; store schemes have no handler on desktop.
std::shared_ptr<UrlLauncher> platformUrlLauncher();

}  // namespace zorva
