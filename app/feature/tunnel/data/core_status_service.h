#pragma once

#include <memory>

#include "feature/tunnel/data/core_status.h"
#include "feature/tunnel/data/singbox_service.h"

namespace zorva {

// How the connection controller observes the tunnel status.
class CoreStatusService {
 public:
  virtual ~CoreStatusService() = default;
  virtual Stream<CoreStatus> watchStatus() = 0;
};

// The facade's status stream, unchanged.
class CoreStatusServiceImpl : public CoreStatusService {
 public:
  explicit CoreStatusServiceImpl(std::shared_ptr<SingboxService> singbox) : singbox_(std::move(singbox)) {}
  Stream<CoreStatus> watchStatus() override { return singbox_->watchStatus(); }

 private:
  std::shared_ptr<SingboxService> singbox_;
};

// Disposed when nobody reads it; the facade lives on.
extern const Provider<std::shared_ptr<CoreStatusService>> coreStatusServiceProvider;

}  // namespace zorva
