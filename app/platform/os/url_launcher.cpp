/*
 * Hands addresses to the desktop through QDesktopServices. canLaunch goes by validity and scheme
 * alone, so true does not promise that a handler is installed; launch returns what openUrl
 * reports.
 */
#include "platform/os/url_launcher.h"

#include <QDesktopServices>

namespace zorva {
namespace {
class DesktopUrlLauncher : public UrlLauncher {
 public:
  QCoro::Task<bool> canLaunch(QUrl url) override {
    const QString scheme = url.scheme().toLower();
    co_return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto");
  }
  QCoro::Task<bool> launch(QUrl url) override { co_return QDesktopServices::openUrl(url); }
};
}  // namespace

std::shared_ptr<UrlLauncher> platformUrlLauncher() { return std::make_shared<DesktopUrlLauncher>(); }

}  // namespace zorva
