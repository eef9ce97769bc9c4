#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/trelis/desktop_service_records.h"
#include "core/trelis/desktop_service_revision_filter.h"
#include "platform/state/provider.h"
#include "platform/stream/stream.h"

namespace zorva {

// One session with the local tunnel service: the calls the facade makes on
// a client handle, with the handle's revision filter and its event stream.
class LeafServiceSession {
 public:
  virtual ~LeafServiceSession() = default;
  virtual QCoro::Task<trelis::DesktopServiceStatus> start(QString config) = 0;
  virtual QCoro::Task<trelis::DesktopServiceStatus> reload(QString config) = 0;
  virtual QCoro::Task<trelis::DesktopServiceStatus> stop() = 0;
  virtual QCoro::Task<trelis::DesktopServiceSnapshot> snapshot() = 0;
  virtual QCoro::Task<> close() = 0;
  virtual std::shared_ptr<trelis::DesktopServiceRevisionFilter> revisionFilter() = 0;
  // Filtered events: an opening snapshot, then one event at a time.
  virtual Stream<trelis::DesktopServiceEvent> revisionedEvents() = 0;
};

// How the facade reaches the service: load the bridge once, then open
// sessions. Errors cross as the library's texts.
class LeafServiceBridge {
 public:
  virtual ~LeafServiceBridge() = default;
  // Loads and initialises the bridge library unless that already succeeded;
  // a failed load is tried again on the next call.
  virtual QCoro::Task<> initialize() = 0;
  virtual QCoro::Task<std::shared_ptr<LeafServiceSession>> connect() = 0;
};

// The trelis library beside the program.
std::shared_ptr<LeafServiceBridge> makeTrelisLeafServiceBridge();

extern const Provider<std::shared_ptr<LeafServiceBridge>> leafServiceBridgeProvider;

}  // namespace zorva
