#include "platform/state/provider_container.h"

#include <algorithm>

#include "platform/async/microtask.h"

namespace zorva {

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : container_(&container), provider_(&provider) {}

ElementBase::~ElementBase() = default;

void ElementBase::ensureBuilt() {
  if (disposed_) throw ProviderDisposedError(provider_->name());
  if (building_) {
    if (!built_) throw CircularDependencyError(provider_->name());
    return;
  }
  if (!built_ || dirty_) rebuild();
}

void ElementBase::rebuild() {
  runDisposers();
  // The previous build's subscriptions go only after the new build took its
  // own, so dependencies watched again are not disposed in between.
  auto previousDependencies = std::move(dependencies_);
  dependencies_.clear();
  ++generation_;
  // A first value is no change: nobody can have seen an earlier one.
  const bool firstBuild = !built_;
  building_ = true;
  dirty_ = false;
  notifyAfterBuild_ = false;
  auto keepAlive = shared_from_this();
  try {
    performBuild();
  } catch (...) {
    building_ = false;
    built_ = true;
    previousDependencies.clear();
    throw;
  }
  building_ = false;
  built_ = true;
  previousDependencies.clear();
  if (notifyAfterBuild_) {
    notifyAfterBuild_ = false;
    if (!firstBuild) notifyChanged();
  }
}

void ElementBase::markDirty() {
  if (disposed_ || dirty_) return;
  dirty_ = true;
  if (!listeners_.empty()) container_->scheduleRebuild(shared_from_this());
}

void ElementBase::runDisposers() {
  auto disposers = std::move(disposers_);
  disposers_.clear();
  for (auto& d : disposers) {
    // One failing disposer must not keep the others from releasing theirs.
    try {
      d();
    } catch (...) {
      reportPlatformError(std::current_exception());
    }
  }
}

void ElementBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  disposal_.cancel();
  runDisposers();
  dependencies_.clear();
  listeners_.clear();
  onDisposed();
}

Subscription ElementBase::addListener(std::function<void()> onChange) {
  const int id = nextListenerId_++;
  listeners_.emplace(id, std::move(onChange));
  std::weak_ptr<ElementBase> weak = shared_from_this();
  return Subscription([weak, id] {
    auto self = weak.lock();
    if (!self || self->disposed_) return;
    self->listeners_.erase(id);
    if (self->listeners_.empty() && self->provider_->lifetime() == Lifetime::autoDispose) {
      self->container_->scheduleDisposeCheck(self);
    }
  });
}

void ElementBase::addDisposer(std::function<void()> disposer) { disposers_.push_back(std::move(disposer)); }

void ElementBase::addDependency(Subscription subscription) { dependencies_.push_back(std::move(subscription)); }

void ElementBase::notifyChanged() {
  if (building_) {
    notifyAfterBuild_ = true;
    return;
  }
  std::vector<int> ids;
  ids.reserve(listeners_.size());
  for (auto& [id, l] : listeners_) ids.push_back(id);
  auto keepAlive = shared_from_this();
  for (int id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    auto listener = it->second;
    // A failing listener is reported; the listeners after it still hear of
    // the change.
    try {
      listener();
    } catch (...) {
      reportPlatformError(std::current_exception());
    }
  }
}

ProviderContainer::ProviderContainer(std::vector<ProviderOverride> overrides)
    : handle_(std::make_shared<ProviderContainer*>(this)) {
  for (auto& o : overrides) overrides_[o.target] = std::move(o.replacement);
}

ProviderContainer::~ProviderContainer() {
  // Work holding a handle stops here, before the providers it would reach go.
  *handle_ = nullptr;
  // Newest first, so a provider goes before the providers it was built from.
  // Each element leaves the table before it is disposed and destroyed: a
  // destructor that still reads the container (a page saving its state)
  // finds the older providers whole and the table never half cleared; what
  // such a read builds anew goes in a later round.
  for (int round = 0; round < 4 && !elements_.empty(); ++round) {
    const std::vector<const ProviderBase*> order = creationOrder_;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      auto found = elements_.find(*it);
      if (found == elements_.end()) continue;
      std::shared_ptr<ElementBase> element = std::move(found->second);
      elements_.erase(found);
      element->dispose();
      element.reset();
    }
  }
  elements_.clear();
}

std::shared_ptr<ElementBase> ProviderContainer::element(const ProviderBase& provider) {
  auto it = elements_.find(&provider);
  if (it != elements_.end()) return it->second;
  if (std::find(creating_.begin(), creating_.end(), &provider) != creating_.end()) {
    throw CircularDependencyError(provider.name());
  }
  const ProviderBase* source = &provider;
  if (auto o = overrides_.find(&provider); o != overrides_.end()) source = o->second.get();
  creating_.push_back(&provider);
  std::shared_ptr<ElementBase> created;
  try {
    created = source->createElement(*this);
  } catch (...) {
    creating_.pop_back();
    throw;
  }
  creating_.pop_back();
  // The element answers to the original definition even when overridden.
  created->provider_ = &provider;
  elements_.emplace(&provider, created);
  creationOrder_.push_back(&provider);
  if (provider.lifetime() == Lifetime::autoDispose) scheduleDisposeCheck(created);
  return created;
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  auto it = elements_.find(&provider);
  if (it != elements_.end()) it->second->markDirty();
}

void ProviderContainer::scheduleRebuild(const std::shared_ptr<ElementBase>& element) {
  rebuildQueue_.push_back(element);
  scheduleFlush();
}

void ProviderContainer::scheduleDisposeCheck(const std::shared_ptr<ElementBase>& element) {
  disposeQueue_.push_back(element);
  scheduleFlush();
}

void ProviderContainer::scheduleFlush() {
  if (flushScheduled_ || flushing_) return;
  flushScheduled_ = true;
  std::weak_ptr<int> alive = alive_;
  scheduleMicrotask([this, alive] {
    if (alive.expired()) return;
    flushScheduled_ = false;
    flush();
  });
}

void ProviderContainer::flush() {
  if (flushing_) return;
  flushing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{flushing_};
  while (!rebuildQueue_.empty() || !disposeQueue_.empty()) {
    while (!rebuildQueue_.empty()) {
      auto e = rebuildQueue_.front().lock();
      rebuildQueue_.pop_front();
      if (!e || e->isDisposed() || !e->isDirty() || e->listenerCount() == 0) continue;
      try {
        e->rebuild();
      } catch (...) {
        // The element keeps the error and rethrows it to whoever reads it.
      }
    }
    while (!disposeQueue_.empty()) {
      auto e = disposeQueue_.front().lock();
      disposeQueue_.pop_front();
      if (!e || e->isDisposed() || e->listenerCount() > 0) continue;
      if (e->provider().lifetime() != Lifetime::autoDispose) continue;
      remove(*e);
      e->dispose();
    }
  }
}

void ProviderContainer::remove(const ElementBase& element) {
  const ProviderBase* key = &element.provider();
  elements_.erase(key);
  creationOrder_.erase(std::remove(creationOrder_.begin(), creationOrder_.end(), key), creationOrder_.end());
}

}  // namespace zorva
