#include "platform/state/consumer_widget.h"

#include "platform/async/microtask.h"
#include "platform/async/platform_error.h"

namespace zorva {

ConsumerWidget::ConsumerWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {}

ConsumerWidget::~ConsumerWidget() { *alive_ = false; }

void ConsumerWidget::requestBuild() {
  buildScheduled_ = false;
  building_.clear();
  std::exception_ptr failed;
  try {
    build();
  } catch (...) {
    failed = std::current_exception();
  }
  // The previous build's subscriptions go after the new ones exist, so
  // auto-dispose providers watched again survive. A build that failed keeps
  // what it watched up to the failure, the failed provider included.
  watching_ = std::move(building_);
  building_.clear();
  if (failed) reportPlatformError(failed);
}

void ConsumerWidget::scheduleBuild() {
  if (buildScheduled_) return;
  buildScheduled_ = true;
  auto alive = alive_;
  // A view its parent deletes later may outlive its container: a build due
  // when the container went does not run against it.
  ContainerHandle container = container_->handle();
  scheduleMicrotask([this, alive, container] {
    if (*alive && buildScheduled_ && !container.isGone()) requestBuild();
  });
}

}  // namespace zorva
