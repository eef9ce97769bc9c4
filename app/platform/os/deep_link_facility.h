#pragma once
// The platform's link facility: the link the program was started with, and
// every link of a later start (which only wakes this instance and hands its
// arguments over).
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// What the runner's window offers for this: its start's arguments, and a
// handler slot for the arguments of later starts.
class LaunchArgumentsHost {
 public:
  virtual ~LaunchArgumentsHost() = default;
  virtual QStringList arguments() const = 0;
  virtual void setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) = 0;
};

// Start-up puts the engine host here; without one there are no links.
extern const Provider<std::shared_ptr<LaunchArgumentsHost>> launchArgumentsHostProvider;

// The first argument that is a link with a scheme, or none.
std::optional<QUrl> linkInArguments(const QStringList& arguments);

class DeepLinkFacility {
 public:
  explicit DeepLinkFacility(std::shared_ptr<LaunchArgumentsHost> host);
  ~DeepLinkFacility();
  QCoro::Task<std::optional<QUrl>> initialLink();
  Stream<QUrl> links() const;

 private:
  std::shared_ptr<LaunchArgumentsHost> host_;
  std::shared_ptr<StreamController<QUrl>> controller_;
};

extern const Provider<std::shared_ptr<DeepLinkFacility>> deepLinkFacilityProvider;

}  // namespace zorva
