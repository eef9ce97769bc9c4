#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "platform/async/completer.h"
#include "platform/async/detached_task.h"
#include "platform/state/async_value.h"
#include "platform/state/notifier.h"
#include "platform/state/provider_container.h"
#include "platform/stream/stream.h"

namespace zorva {

namespace detail {

// Element whose value is an AsyncValue<T> filled by a coroutine. A result of
// an outdated build (the provider rebuilt or was disposed meanwhile) is dropped.
template <typename T>
class AsyncElement : public ValueElement<AsyncValue<T>> {
 public:
  using ValueElement<AsyncValue<T>>::ValueElement;

 protected:
  void beginLoading() {
    auto loading = AsyncValue<T>::loading();
    if (this->state_) loading = loading.copyWithPrevious(*this->state_);
    this->setState(std::move(loading));
  }

  void settle(AsyncValue<T> next) {
    if (this->state_) next = next.copyWithPrevious(*this->state_);
    this->setState(std::move(next));
  }

  // keepAlive (the notifier whose build this is) lives until the task ends,
  // even when the element is disposed before.
  void run(QCoro::Task<T> task, std::shared_ptr<const void> keepAlive = nullptr) {
    startTask("async_providers: pump",
              pump(std::move(task), std::static_pointer_cast<AsyncElement>(this->shared_from_this()),
                   this->generation(), std::move(keepAlive)));
  }

 private:
  static QCoro::Task<> pump(QCoro::Task<T> task, std::weak_ptr<AsyncElement> weak, int generation,
                            std::shared_ptr<const void> keepAlive) {
    std::optional<AsyncValue<T>> outcome;
    try {
      outcome.emplace(AsyncValue<T>::data(co_await std::move(task)));
    } catch (...) {
      outcome.emplace(AsyncValue<T>::error(std::current_exception()));
    }
    auto self = weak.lock();
    if (!self || self->isDisposed() || self->generation() != generation) co_return;
    self->settle(std::move(*outcome));
  }
};

template <typename T>
class FutureElement : public AsyncElement<T> {
 public:
  FutureElement(ProviderContainer& c, const ProviderBase& p, std::function<QCoro::Task<T>(Ref)> create)
      : AsyncElement<T>(c, p), create_(std::move(create)) {}
  void performBuild() override {
    this->beginLoading();
    try {
      this->run(create_(Ref(this->weak_from_this())));
    } catch (...) {
      this->settle(AsyncValue<T>::error(std::current_exception()));
    }
  }

 private:
  std::function<QCoro::Task<T>(Ref)> create_;
};

template <typename T>
class StreamElement : public AsyncElement<T> {
 public:
  StreamElement(ProviderContainer& c, const ProviderBase& p, std::function<Stream<T>(Ref)> create)
      : AsyncElement<T>(c, p), create_(std::move(create)) {}
  void performBuild() override {
    this->beginLoading();
    try {
      Stream<T> stream = create_(Ref(this->weak_from_this()));
      std::weak_ptr<StreamElement> weak = std::static_pointer_cast<StreamElement>(this->shared_from_this());
      auto sub = std::make_shared<Subscription>(stream.listen(
          [weak](const T& v) {
            if (auto s = weak.lock(); s && !s->isDisposed()) s->settle(AsyncValue<T>::data(v));
          },
          [weak](std::exception_ptr e) {
            if (auto s = weak.lock(); s && !s->isDisposed()) s->settle(AsyncValue<T>::error(e));
          }));
      this->addDisposer([sub] { sub->cancel(); });
    } catch (...) {
      this->settle(AsyncValue<T>::error(std::current_exception()));
    }
  }

 private:
  std::function<Stream<T>(Ref)> create_;
};

}  // namespace detail

// Waits until the provider's AsyncValue is no longer loading; yields its
// value or rethrows its error. Keeps the provider alive while waiting; when
// it is disposed meanwhile (its container goes) the wait ends with a
// CancelledError. The container may be gone then: a caller that goes on
// checks its ContainerHandle first.
template <typename P>
auto readFuture(ProviderContainer& container, const P& provider)
    -> QCoro::Task<std::remove_cvref_t<decltype(provider.readIn(container).requireValue())>> {
  using T = std::remove_cvref_t<decltype(provider.readIn(container).requireValue())>;
  auto current = provider.readIn(container);
  if (!current.isLoading()) co_return current.requireValue();
  Completer<T> done;
  const P* p = &provider;
  ProviderContainer* c = &container;
  // Its listeners go with the element, the container with them: nothing but
  // the disposal may end the wait then.
  auto disposed = container.element(provider.base())->disposalToken().onCancel(
      [done]() mutable { done.completeError(CancelledError()); });
  Subscription sub = provider.subscribeIn(container, [p, c, done]() mutable {
    auto v = p->readIn(*c);
    if (v.isLoading()) return;
    if (v.hasError() && !v.isLoading()) {
      done.completeError(v.errorOrNull()->exception);
    } else {
      done.complete(*v.valueOrNull());
    }
  });
  co_return co_await done.wait();
}

// A provider of the result of asynchronous work.
template <typename T>
class FutureProvider : public ValueProviderBase<AsyncValue<T>, detail::FutureElement<T>> {
  using Base = ValueProviderBase<AsyncValue<T>, detail::FutureElement<T>>;

 public:
  using Create = std::function<QCoro::Task<T>(Ref)>;
  FutureProvider(std::string name, Create create, Lifetime lifetime = Lifetime::autoDispose)
      : Base(std::move(name), lifetime), create_(std::move(create)) {}
  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<detail::FutureElement<T>>(c, *this, create_);
  }
  ProviderOverride overrideWith(Create create) const {
    return {this, std::make_shared<FutureProvider>(this->name(), std::move(create), this->lifetime())};
  }

 private:
  Create create_;
};

// A provider of the latest event of a stream; the stream's subscription ends
// with the build.
template <typename T>
class StreamProvider : public ValueProviderBase<AsyncValue<T>, detail::StreamElement<T>> {
  using Base = ValueProviderBase<AsyncValue<T>, detail::StreamElement<T>>;

 public:
  using Create = std::function<Stream<T>(Ref)>;
  StreamProvider(std::string name, Create create, Lifetime lifetime = Lifetime::autoDispose)
      : Base(std::move(name), lifetime), create_(std::move(create)) {}
  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<detail::StreamElement<T>>(c, *this, create_);
  }
  ProviderOverride overrideWith(Create create) const {
    return {this, std::make_shared<StreamProvider>(this->name(), std::move(create), this->lifetime())};
  }

 private:
  Create create_;
};

template <typename N>
class AsyncNotifierProvider;

// A notifier whose state is AsyncValue<S> and whose build is asynchronous.
// Member coroutines other than build() hold self() across their waits (see
// NotifierBase).
template <typename S>
class AsyncNotifier : public NotifierBase {
 public:
  using StateType = AsyncValue<S>;
  using ValueType = S;

  virtual QCoro::Task<S> build() = 0;

 protected:
  AsyncValue<S> state() const {
    auto e = element_.lock();
    if (!e || !e->hasState()) return AsyncValue<S>::loading();
    return e->current();
  }
  // Ignored once the provider was disposed.
  void setState(AsyncValue<S> next) {
    if (auto e = element_.lock(); e && !e->isDisposed()) e->setState(std::move(next));
  }

 private:
  template <typename N>
  friend class AsyncNotifierProvider;
  template <typename N>
  friend class AsyncNotifierElement;
  std::weak_ptr<ValueElement<AsyncValue<S>>> element_;
};

template <typename N>
class AsyncNotifierElement : public detail::AsyncElement<typename N::ValueType> {
  using T = typename N::ValueType;

 public:
  AsyncNotifierElement(ProviderContainer& c, const ProviderBase& p, std::function<std::shared_ptr<N>()> make)
      : detail::AsyncElement<T>(c, p), make_(std::move(make)) {}
  std::shared_ptr<N> notifier() const { return notifier_; }

  void performBuild() override {
    this->beginLoading();
    try {
      if (!notifier_) {
        notifier_ = make_();
        notifier_->element_ = std::static_pointer_cast<ValueElement<AsyncValue<T>>>(this->shared_from_this());
        notifier_->NotifierBase::attachToElement(notifier_, Ref(this->weak_from_this()));
      }
      this->run(notifier_->build(), notifier_);
    } catch (...) {
      this->settle(AsyncValue<T>::error(std::current_exception()));
    }
  }

 private:
  std::function<std::shared_ptr<N>()> make_;
  std::shared_ptr<N> notifier_;
};

template <typename N>
class AsyncNotifierProvider
    : public ValueProviderBase<typename N::StateType, AsyncNotifierElement<N>> {
  using Base = ValueProviderBase<typename N::StateType, AsyncNotifierElement<N>>;

 public:
  using NotifierType = N;
  using Make = std::function<std::shared_ptr<N>()>;
  explicit AsyncNotifierProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : AsyncNotifierProvider(std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}
  AsyncNotifierProvider(std::string name, Make make, Lifetime lifetime = Lifetime::keepAlive)
      : Base(std::move(name), lifetime), make_(std::move(make)) {}
  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<AsyncNotifierElement<N>>(c, *this, make_);
  }
  NotifierOf<AsyncNotifierProvider> notifier() const { return NotifierOf<AsyncNotifierProvider>(*this); }
  ProviderOverride overrideWith(Make make) const {
    return {this, std::make_shared<AsyncNotifierProvider>(this->name(), std::move(make), this->lifetime())};
  }

 private:
  Make make_;
};

}  // namespace zorva
