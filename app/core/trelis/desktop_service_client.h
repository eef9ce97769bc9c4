#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/trelis/desktop_service_records.h"

namespace zorva::trelis {

class DesktopServiceRevisionFilter;
namespace detail {
struct ClientRef;
}

// The application's handle of one session object of the library. Copies
// share one counted reference, dropped when the last copy goes; every call
// adds a reference of its own that the library drops when the call is done.
// A running call keeps what it needs, so the handle may go while it waits.
class DesktopServiceClient {
 public:
  QCoro::Task<DesktopServiceStatus> start(const QString& config) const;
  QCoro::Task<DesktopServiceStatus> reload(const QString& config) const;
  QCoro::Task<DesktopServiceStatus> stop() const;
  QCoro::Task<DesktopServiceSnapshot> snapshot() const;
  // The next service event; one waiter per client at a time.
  QCoro::Task<DesktopServiceEvent> nextEvent() const;
  QCoro::Task<> close() const;

  std::uint64_t address() const;
  bool operator==(const DesktopServiceClient& o) const { return ref_ == o.ref_; }

 private:
  friend QCoro::Task<DesktopServiceClient> connectLeafService();
  friend std::shared_ptr<DesktopServiceRevisionFilter> revisionFilter(const DesktopServiceClient& client);
  friend class RevisionedEventPump;
  explicit DesktopServiceClient(std::shared_ptr<detail::ClientRef> ref) : ref_(std::move(ref)) {}

  std::shared_ptr<detail::ClientRef> ref_;
};

// Loads the library beside the program (at most one load runs at a time),
// checks it and initialises its client side. Throws TrelisLoadError.
QCoro::Task<> initializeTrelis();
// The same with a chosen library file.
QCoro::Task<> initializeTrelisAt(const QString& path);
bool isTrelisInitialized();

// Opens a session to the local tunnel service. Throws TrelisError with the
// library's text.
QCoro::Task<DesktopServiceClient> connectLeafService();

}  // namespace zorva::trelis
