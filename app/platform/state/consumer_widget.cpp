#include "platform/state/consumer_widget.h"

#include "platform/async/microtask.h"

namespace zorva {

ConsumerWidget::ConsumerWidget(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(&container) {}

ConsumerWidget::~ConsumerWidget() { *alive_ = false; }

void ConsumerWidget::requestBuild() {
  buildScheduled_ = false;
  building_.clear();
  build();
  // The previous build's subscriptions go after the new ones exist, so
  // auto-dispose providers watched again survive.
  watching_ = std::move(building_);
  building_.clear();
}

void ConsumerWidget::scheduleBuild() {
  if (buildScheduled_) return;
  buildScheduled_ = true;
  auto alive = alive_;
  scheduleMicrotask([this, alive] {
    if (*alive && buildScheduled_) requestBuild();
  });
}

}  // namespace zorva
