#pragma once

#include <concepts>
#include <type_traits>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/async/cancellation.h"
#include "platform/async/platform_error.h"
#include "platform/state/container_handle.h"
#include "platform/stream/subscription.h"

namespace zorva {

class ProviderContainer;
class ElementBase;

enum class Lifetime {
  // Disposed once nothing watches or listens to it any more.
  autoDispose,
  // Lives as long as the container.
  keepAlive,
};

class ProviderDisposedError : public std::logic_error {
 public:
  explicit ProviderDisposedError(const std::string& name)
      : std::logic_error("provider " + name + " was used after it was disposed") {}
};

class CircularDependencyError : public std::logic_error {
 public:
  explicit CircularDependencyError(const std::string& name)
      : std::logic_error("provider " + name + " depends on itself") {}
};

// What every provider definition has: a name for logs and a lifetime.
// Definitions are global constants; the container keys its state by their
// address.
class ProviderBase {
 public:
  ProviderBase(std::string name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
  virtual ~ProviderBase() = default;
  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;

  const std::string& name() const { return name_; }
  Lifetime lifetime() const { return lifetime_; }

  virtual std::shared_ptr<ElementBase> createElement(ProviderContainer& container) const = 0;

 private:
  std::string name_;
  Lifetime lifetime_;
};

// Replaces how one provider is created, for the lifetime of a container.
struct ProviderOverride {
  const ProviderBase* target;
  std::shared_ptr<const ProviderBase> replacement;
};

template <typename T>
bool stateChanged(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return !(a == b);
  } else {
    return true;
  }
}

// The live state of one provider inside a container.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  ElementBase(ProviderContainer& container, const ProviderBase& provider);
  virtual ~ElementBase();

  const ProviderBase& provider() const { return *provider_; }
  ProviderContainer& container() const { return *container_; }
  bool isDisposed() const { return disposed_; }
  bool isDirty() const { return dirty_; }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  int generation() const { return generation_; }

  // Builds if never built or dirty.
  void ensureBuilt();
  // Marks for rebuild: at once when someone listens (as a microtask), else on
  // the next read.
  void markDirty();
  // Runs the disposers of the current build and forgets its dependencies.
  void dispose();

  // Called after each change of state.
  Subscription addListener(std::function<void()> onChange);

  void addDisposer(std::function<void()> disposer);
  void addDependency(Subscription subscription);

  // Cancelled when the element is disposed.
  CancellationToken disposalToken() const { return disposal_.token(); }

 protected:
  virtual void performBuild() = 0;
  // Derived classes call this after a change of state.
  void notifyChanged();
  virtual void onDisposed() {}

 private:
  friend class ProviderContainer;
  void rebuild();
  void runDisposers();

  ProviderContainer* container_;
  const ProviderBase* provider_;
  std::map<int, std::function<void()>> listeners_;
  int nextListenerId_ = 0;
  std::vector<std::function<void()>> disposers_;
  std::vector<Subscription> dependencies_;
  CancellationSource disposal_;
  int generation_ = 0;
  bool built_ = false;
  bool dirty_ = true;
  bool building_ = false;
  bool disposed_ = false;
  bool notifyAfterBuild_ = false;
};

// An element holding a value of type S.
template <typename S>
class ValueElement : public ElementBase {
 public:
  using ElementBase::ElementBase;

  const S& value() {
    ensureBuilt();
    if (error_) std::rethrow_exception(error_);
    if (!state_) throw std::logic_error("provider " + provider().name() + " read before it has a value");
    return *state_;
  }
  bool hasState() const { return state_.has_value(); }
  const S& current() const { return *state_; }

  void setState(S next) {
    if (disposed()) return;
    error_ = nullptr;
    if (state_ && !stateChanged(*state_, next)) return;
    state_.emplace(std::move(next));
    notifyChanged();
  }
  void setError(std::exception_ptr error) {
    error_ = std::move(error);
    notifyChanged();
  }

 protected:
  bool disposed() const { return isDisposed(); }
  std::optional<S> state_;
  std::exception_ptr error_;
};

// Handle that a provider's build uses to reach the container. Copyable and
// safe to keep in coroutines: once its provider is disposed every call throws
// ProviderDisposedError (mounted() tells beforehand).
class Ref {
 public:
  explicit Ref(std::weak_ptr<ElementBase> element) : element_(std::move(element)) {}

  bool mounted() const {
    auto e = element_.lock();
    return e && !e->isDisposed();
  }

  // Cancelled when this provider is disposed, so that work it started can
  // stop waiting; already cancelled once it is.
  CancellationToken cancellationToken() const {
    if (auto e = element_.lock()) return e->disposalToken();
    CancellationSource gone;
    gone.cancel();
    return gone.token();
  }

  // Reads and subscribes: a change rebuilds the provider that watches.
  template <typename W>
  auto watch(const W& watchable) const;

  // Reads without subscribing.
  template <typename W>
  auto read(const W& watchable) const;

  // Calls listener(previous, next) on changes while this provider's current
  // build lives; see ProviderContainer::listen for onError.
  template <typename W, typename L>
  void listen(const W& watchable, L listener, bool fireImmediately = false,
              std::function<void(std::exception_ptr)> onError = {}) const;

  // Runs when this build is discarded: on rebuild and on dispose.
  void onDispose(std::function<void()> disposer) const { element().addDisposer(std::move(disposer)); }

  void invalidateSelf() const { element().markDirty(); }

  ProviderContainer& container() const { return element().container(); }

 private:
  ElementBase& element() const {
    auto e = element_.lock();
    if (!e || e->isDisposed()) throw ProviderDisposedError("(unknown)");
    return *e;
  }
  std::weak_ptr<ElementBase> element_;
};

// One container per process: holds the state of every provider that was read.
class ProviderContainer {
 public:
  explicit ProviderContainer(std::vector<ProviderOverride> overrides = {});
  ~ProviderContainer();
  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  template <typename W>
  auto read(const W& watchable) {
    return watchable.readIn(*this);
  }

  // Calls listener(previous, next) after each change; with fireImmediately
  // also once now, with no previous value. When the watched provider fails,
  // onError gets the error instead (the platform error hook when there is no
  // onError), and the next good value comes with the last good one as previous.
  template <typename W, typename L>
  [[nodiscard]] Subscription listen(const W& watchable, L listener, bool fireImmediately = false,
                                    std::function<void(std::exception_ptr)> onError = {});

  // Whether the provider has state in this container, without creating it.
  bool exists(const ProviderBase& provider) const { return elements_.count(&provider) > 0; }

  // Discards the provider's state; it is built again when next needed.
  void invalidate(const ProviderBase& provider);

  template <typename W>
  auto refresh(const W& watchable) {
    invalidate(watchable.base());
    return read(watchable);
  }

  // The element of a provider, created on first use.
  std::shared_ptr<ElementBase> element(const ProviderBase& provider);

  // Runs pending rebuilds and disposals now (they otherwise run as microtasks).
  void flush();

  std::size_t size() const { return elements_.size(); }

  // For work that may still run after this container is gone.
  ContainerHandle handle() const { return ContainerHandle(handle_); }

 private:
  friend class ElementBase;
  void scheduleRebuild(const std::shared_ptr<ElementBase>& element);
  void scheduleDisposeCheck(const std::shared_ptr<ElementBase>& element);
  void scheduleFlush();
  void remove(const ElementBase& element);

  std::unordered_map<const ProviderBase*, std::shared_ptr<const ProviderBase>> overrides_;
  std::unordered_map<const ProviderBase*, std::shared_ptr<ElementBase>> elements_;
  std::vector<const ProviderBase*> creationOrder_;
  std::deque<std::weak_ptr<ElementBase>> rebuildQueue_;
  std::deque<std::weak_ptr<ElementBase>> disposeQueue_;
  std::vector<const ProviderBase*> creating_;
  bool flushScheduled_ = false;
  bool flushing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::shared_ptr<ProviderContainer*> handle_;
};

template <typename W>
auto Ref::watch(const W& watchable) const {
  auto& self = element();
  std::weak_ptr<ElementBase> weak = element_;
  self.addDependency(watchable.subscribeIn(self.container(), [weak] {
    if (auto e = weak.lock()) e->markDirty();
  }));
  return watchable.readIn(self.container());
}

template <typename W>
auto Ref::read(const W& watchable) const {
  return watchable.readIn(element().container());
}

template <typename W, typename L>
void Ref::listen(const W& watchable, L listener, bool fireImmediately,
                 std::function<void(std::exception_ptr)> onError) const {
  auto& self = element();
  self.addDependency(
      self.container().listen(watchable, std::move(listener), fireImmediately, std::move(onError)));
}

namespace detail {

// Keeps a way to read a watchable past the call: provider definitions are
// global and kept by address, other watchables (selections) by copy.
template <typename W>
auto readerOf(const W& watchable) {
  if constexpr (std::is_base_of_v<ProviderBase, W>) {
    const W* w = &watchable;
    return [w](ProviderContainer& c) { return w->readIn(c); };
  } else {
    return [watchable](ProviderContainer& c) { return watchable.readIn(c); };
  }
}

}  // namespace detail

template <typename W, typename L>
Subscription ProviderContainer::listen(const W& watchable, L listener, bool fireImmediately,
                                       std::function<void(std::exception_ptr)> onError) {
  using Value = decltype(watchable.readIn(*this));
  auto reader = detail::readerOf(watchable);
  auto previous = std::make_shared<std::optional<Value>>();
  try {
    previous->emplace(reader(*this));
  } catch (...) {
    // A provider whose build failed has no previous value.
  }
  Subscription sub = watchable.subscribeIn(*this, [this, reader, previous, listener, onError]() mutable {
    std::optional<Value> next;
    try {
      next.emplace(reader(*this));
    } catch (...) {
      // The error is this listener's; the notification goes on to the others.
      if (onError) {
        onError(std::current_exception());
      } else {
        reportPlatformError(std::current_exception());
      }
      return;
    }
    std::optional<Value> before = std::move(*previous);
    previous->emplace(*next);
    listener(before, *next);
  });
  if (fireImmediately && previous->has_value()) listener(std::optional<Value>{}, **previous);
  return sub;
}

// The common watchable shape of providers whose element is ValueElement<S>.
template <typename S, typename Element = ValueElement<S>>
class ValueProviderBase : public ProviderBase {
 public:
  using State = S;
  using ElementType = Element;
  using ProviderBase::ProviderBase;

  const ProviderBase& base() const { return *this; }

  std::shared_ptr<Element> elementIn(ProviderContainer& c) const {
    return std::static_pointer_cast<Element>(c.element(*this));
  }
  S readIn(ProviderContainer& c) const { return elementIn(c)->value(); }
  Subscription subscribeIn(ProviderContainer& c, std::function<void()> onChange) const {
    return elementIn(c)->addListener(std::move(onChange));
  }

  // A watchable of part of this provider's state: watchers rebuild only when
  // the selected part changes.
  template <typename F>
  auto select(F selector) const;
};

template <typename Source, typename F>
class Selected {
 public:
  using State = std::invoke_result_t<F, const typename Source::State&>;
  Selected(const Source& source, F selector) : source_(&source), selector_(std::move(selector)) {}

  const ProviderBase& base() const { return source_->base(); }
  State readIn(ProviderContainer& c) const { return selector_(source_->readIn(c)); }
  Subscription subscribeIn(ProviderContainer& c, std::function<void()> onChange) const {
    auto last = std::make_shared<std::optional<State>>();
    try {
      last->emplace(readIn(c));
    } catch (...) {
    }
    auto source = source_;
    auto selector = selector_;
    return source_->subscribeIn(c, [&c, source, selector, last, onChange] {
      std::optional<State> next;
      try {
        next.emplace(selector(source->readIn(c)));
      } catch (...) {
        // Passed on as a change: the reader meets the error when it reads,
        // and the next good value counts as a change again.
        last->reset();
        onChange();
        return;
      }
      if (!last->has_value() || stateChanged(**last, *next)) {
        last->emplace(std::move(*next));
        onChange();
      }
    });
  }

 private:
  const Source* source_;
  F selector_;
};

template <typename S, typename Element>
template <typename F>
auto ValueProviderBase<S, Element>::select(F selector) const {
  return Selected<ValueProviderBase<S, Element>, F>(*this, std::move(selector));
}

}  // namespace zorva
