#pragma once

#include <memory>

namespace zorva {

class ProviderContainer;

// What work that may outlive its container keeps instead of a pointer to it:
// a coroutine resumed after the container went finds get() null and stops.
// The container clears it as its destruction starts, before any provider goes.
class ContainerHandle {
 public:
  // Follows no container: always gone.
  ContainerHandle() = default;

  ProviderContainer* get() const { return container_ ? *container_ : nullptr; }
  bool isGone() const { return get() == nullptr; }

 private:
  friend class ProviderContainer;
  explicit ContainerHandle(std::shared_ptr<ProviderContainer*> container) : container_(std::move(container)) {}
  std::shared_ptr<ProviderContainer*> container_;
};

}  // namespace zorva
