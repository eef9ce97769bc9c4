#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/state/provider_container.h"

namespace zorva {

template <typename N>
class NotifierProvider;
template <typename N>
class AsyncNotifierElement;
template <typename N>
class StreamNotifierElement;
namespace detail {
template <typename N>
class NotifierElement;
}

// What every notifier has: its Ref and a strong reference to itself.
//
// The element of an auto-dispose provider may go away while a member
// coroutine of its notifier still waits. Such a coroutine starts with
//   const auto self = this->self();
// so that the object outlives the wait; afterwards mounted() tells whether the
// provider still lives (ref() throws once it does not). build() needs no
// self(): the element keeps the notifier alive until the build it started has
// ended.
class NotifierBase {
 public:
  virtual ~NotifierBase() = default;

  bool mounted() const { return ref_ && ref_->mounted(); }

 protected:
  NotifierBase() = default;
  NotifierBase(const NotifierBase&) = delete;
  NotifierBase& operator=(const NotifierBase&) = delete;

  const Ref& ref() const {
    if (!ref_) throw std::logic_error("notifier used before it was built");
    return *ref_;
  }

  // Null only for a notifier that no provider created (one a test made by
  // hand).
  template <typename Self = NotifierBase>
  std::shared_ptr<Self> self() const {
    return std::static_pointer_cast<Self>(self_.lock());
  }

 private:
  template <typename N>
  friend class detail::NotifierElement;
  template <typename N>
  friend class AsyncNotifierElement;
  template <typename N>
  friend class StreamNotifierElement;
  void attachToElement(std::weak_ptr<NotifierBase> self, Ref ref) {
    self_ = std::move(self);
    ref_.emplace(std::move(ref));
  }
  std::weak_ptr<NotifierBase> self_;
  std::optional<Ref> ref_;
};

// Holds immutable state of type S and notifies listeners when a new, unequal
// state is set. build() computes the initial state and runs again whenever a
// provider it watched changes; the notifier object itself stays.
template <typename S>
class Notifier : public NotifierBase {
 public:
  using StateType = S;

  virtual S build() = 0;

 protected:
  const S& state() const {
    auto e = element_.lock();
    if (!e || !e->hasState()) throw std::logic_error("notifier state read before build finished");
    return e->current();
  }
  // Ignored once the provider was disposed.
  void setState(S next) {
    if (auto e = element_.lock(); e && !e->isDisposed()) e->setState(std::move(next));
  }

 private:
  template <typename N>
  friend class detail::NotifierElement;
  std::weak_ptr<ValueElement<S>> element_;
};

// Watchable of a notifier object itself; watching it does not rebuild on
// state changes.
template <typename P>
class NotifierOf {
 public:
  using Object = typename P::NotifierType;
  explicit NotifierOf(const P& provider) : provider_(&provider) {}
  const ProviderBase& base() const { return *provider_; }
  std::shared_ptr<Object> readIn(ProviderContainer& c) const {
    auto e = provider_->elementIn(c);
    e->ensureBuilt();
    return e->notifier();
  }
  Subscription subscribeIn(ProviderContainer& c, std::function<void()>) const {
    return provider_->elementIn(c)->addListener([] {});
  }

 private:
  const P* provider_;
};

template <typename N>
class NotifierProvider;

namespace detail {

template <typename N>
class NotifierElement : public ValueElement<typename N::StateType> {
  using S = typename N::StateType;

 public:
  NotifierElement(ProviderContainer& c, const ProviderBase& p, std::function<std::shared_ptr<N>()> make)
      : ValueElement<S>(c, p), make_(std::move(make)) {}

  std::shared_ptr<N> notifier() const { return notifier_; }

  void performBuild() override {
    try {
      if (!notifier_) {
        notifier_ = make_();
        notifier_->element_ = std::static_pointer_cast<ValueElement<S>>(this->shared_from_this());
        notifier_->NotifierBase::attachToElement(notifier_, Ref(this->weak_from_this()));
      }
      this->setState(notifier_->build());
    } catch (...) {
      this->setError(std::current_exception());
    }
  }

 private:
  std::function<std::shared_ptr<N>()> make_;
  std::shared_ptr<N> notifier_;
};

}  // namespace detail

// A provider of a Notifier subclass N; reading it yields N's state,
// reading notifier() yields the N object.
template <typename N>
class NotifierProvider : public ValueProviderBase<typename N::StateType, detail::NotifierElement<N>> {
  using S = typename N::StateType;
  using Base = ValueProviderBase<S, detail::NotifierElement<N>>;

 public:
  using NotifierType = N;
  using Make = std::function<std::shared_ptr<N>()>;

  explicit NotifierProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : NotifierProvider(std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}
  NotifierProvider(std::string name, Make make, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), lifetime), make_(std::move(make)) {}

  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<detail::NotifierElement<N>>(c, *this, make_);
  }

  NotifierOf<NotifierProvider> notifier() const { return NotifierOf<NotifierProvider>(*this); }

  ProviderOverride overrideWith(Make make) const {
    return {this, std::make_shared<NotifierProvider>(this->name(), std::move(make), this->lifetime())};
  }

 private:
  Make make_;
};

}  // namespace zorva
