#pragma once

#include <memory>

#include "core/trelis/desktop_service_client.h"
#include "core/trelis/desktop_service_records.h"
#include "core/trelis/desktop_service_revision_filter.h"
#include "platform/stream/stream.h"

namespace zorva::trelis {

// The filter kept for this handle, created on first use; it lives as long as
// the handle and does not keep it alive.
std::shared_ptr<DesktopServiceRevisionFilter> revisionFilter(const DesktopServiceClient& client);

// The filtered service events of one client: a snapshot first, then one
// nextEvent at a time, each asked only after the previous one's events were
// emitted. Single-subscription and started by listening; at most one runs
// per client ("only one leaf-service event stream may consume a client").
// It never ends on its own: a failed call ends it with that error.
Stream<DesktopServiceEvent> revisionedEvents(const DesktopServiceClient& client,
                                             std::shared_ptr<DesktopServiceRevisionFilter> filter);

}  // namespace zorva::trelis
