/*
 * Finds links among program arguments and hands them on: those of the program's own start through
 * initialLink, those of later starts through a stream. Both paths take the first argument that
 * linkInArguments accepts. The host may be null; then there is no initial link and nothing is ever
 * added to the stream.
 */
#include "platform/os/deep_link_facility.h"

#include <QCoreApplication>

#include "platform/os/url_scheme_registration.h"

namespace zorva {

const Provider<std::shared_ptr<LaunchArgumentsHost>> launchArgumentsHostProvider{
    "launchArgumentsHostProvider", [](Ref) { return std::shared_ptr<LaunchArgumentsHost>(); }};

const Provider<std::shared_ptr<DeepLinkFacility>> deepLinkFacilityProvider{
    "deepLinkFacilityProvider",
    [](Ref ref) {
      // Links of the product's scheme open this program from now on.
      if (QCoreApplication::instance())
        registerUrlScheme({L"zorvavpn", L"URL:ZorvaVPN", QCoreApplication::applicationFilePath().toStdWString()});
      return std::make_shared<DeepLinkFacility>(ref.read(launchArgumentsHostProvider));
    }};

std::optional<QUrl> linkInArguments(const QStringList& arguments) {
  for (const QString& a : arguments) {
    // Options ("--minimized") and plain paths are no links.
    if (a.startsWith('-') || !a.contains("://")) continue;
    // StrictMode makes a malformed link invalid instead of repairing it, and the search goes on
    // with the next argument.
    QUrl url(a, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) return url;
  }
  return std::nullopt;
}

DeepLinkFacility::DeepLinkFacility(std::shared_ptr<LaunchArgumentsHost> host)
    : host_(std::move(host)), controller_(std::make_shared<StreamController<QUrl>>(StreamKind::single)) {
  if (!host_) return;
  // The handler holds the controller weakly, so the host does not keep it alive, and a call after
  // the controller is gone does nothing.
  std::weak_ptr<StreamController<QUrl>> weak = controller_;
  host_->setLaunchArgumentsHandler([weak](const QStringList& arguments) {
    auto controller = weak.lock();
    if (!controller) return;
    if (auto link = linkInArguments(arguments)) controller->add(*link);
  });
}

DeepLinkFacility::~DeepLinkFacility() {
  if (host_) host_->setLaunchArgumentsHandler(nullptr);
}

QCoro::Task<std::optional<QUrl>> DeepLinkFacility::initialLink() {
  co_return host_ ? linkInArguments(host_->arguments()) : std::nullopt;
}

Stream<QUrl> DeepLinkFacility::links() const { return controller_->stream(); }

}  // namespace zorva
