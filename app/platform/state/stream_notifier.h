#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/state/async_providers.h"
#include "platform/stream/stream.h"

namespace zorva {

template <typename N>
class StreamNotifierElement;
template <typename N>
class StreamNotifierProvider;

// A notifier whose build gives a stream: its state is AsyncValue<T>, loading
// until the first element, then the latest element, or the error that ended
// the stream. Each build starts loading again with the previous data (and
// error) kept, so views go on showing the old list meanwhile. The stream of
// a build is cancelled when the build ends (a rebuild or the disposal).
//
// Member coroutines other than build() hold self() across their waits (see
// NotifierBase).
template <typename T>
class StreamNotifier : public NotifierBase {
 public:
  using StateType = AsyncValue<T>;
  using ValueType = T;

  virtual Stream<T> build() = 0;

 protected:
  AsyncValue<T> state() const {
    auto e = element_.lock();
    if (!e || !e->hasState()) return AsyncValue<T>::loading();
    return e->current();
  }
  // Ignored once the provider was disposed.
  void setState(AsyncValue<T> next) {
    if (auto e = element_.lock(); e && !e->isDisposed()) e->setState(std::move(next));
  }
  // Loading again, with the current data and error kept.
  void setLoadingKeepingData() { setState(AsyncValue<T>::loading().copyWithPrevious(state())); }

  // Inside build(): a flag that turns true when this build ends, for work
  // that the build started and that must not act for a later one.
  std::shared_ptr<const bool> superseded() const {
    if (!superseded_) throw std::logic_error("superseded() read outside a build");
    return superseded_;
  }

 private:
  template <typename N>
  friend class StreamNotifierElement;
  std::weak_ptr<ValueElement<AsyncValue<T>>> element_;
  std::shared_ptr<bool> superseded_;
};

template <typename N>
class StreamNotifierElement : public detail::AsyncElement<typename N::ValueType> {
  using T = typename N::ValueType;

 public:
  StreamNotifierElement(ProviderContainer& c, const ProviderBase& p, std::function<std::shared_ptr<N>()> make)
      : detail::AsyncElement<T>(c, p), make_(std::move(make)) {}
  std::shared_ptr<N> notifier() const { return notifier_; }

  void performBuild() override {
    this->beginLoading();
    // Set before build() runs, so that the build's own disposers see it set
    // already when they run.
    auto flag = std::make_shared<bool>(false);
    this->addDisposer([flag] { *flag = true; });
    try {
      if (!notifier_) {
        notifier_ = make_();
        if (!notifier_) throw std::logic_error("provider " + this->provider().name() + " made no notifier");
        notifier_->element_ = std::static_pointer_cast<ValueElement<AsyncValue<T>>>(this->shared_from_this());
        notifier_->NotifierBase::attachToElement(notifier_, Ref(this->weak_from_this()));
      }
      notifier_->superseded_ = flag;
      Stream<T> stream = notifier_->build();
      std::weak_ptr<StreamNotifierElement> weak =
          std::static_pointer_cast<StreamNotifierElement>(this->shared_from_this());
      auto sub = std::make_shared<Subscription>();
      *sub = stream.listen(
          [weak, flag](const T& v) {
            auto s = weak.lock();
            if (s && !s->isDisposed() && !*flag) s->settle(AsyncValue<T>::data(v));
          },
          [weak, flag](std::exception_ptr e) {
            auto s = weak.lock();
            if (s && !s->isDisposed() && !*flag) s->settle(AsyncValue<T>::error(e));
          });
      this->addDisposer([sub] { sub->cancel(); });
    } catch (...) {
      this->settle(AsyncValue<T>::error(std::current_exception()));
    }
  }

 private:
  std::function<std::shared_ptr<N>()> make_;
  std::shared_ptr<N> notifier_;
};

// A provider of a StreamNotifier subclass N; reading it yields the
// AsyncValue, reading notifier() the N object.
template <typename N>
class StreamNotifierProvider : public ValueProviderBase<typename N::StateType, StreamNotifierElement<N>> {
  using Base = ValueProviderBase<typename N::StateType, StreamNotifierElement<N>>;

 public:
  using NotifierType = N;
  using Make = std::function<std::shared_ptr<N>()>;
  explicit StreamNotifierProvider(std::string name, Lifetime lifetime = Lifetime::autoDispose)
      : StreamNotifierProvider(
            std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}
  StreamNotifierProvider(std::string name, Make make, Lifetime lifetime = Lifetime::autoDispose)
      : Base(std::move(name), lifetime), make_(std::move(make)) {}
  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<StreamNotifierElement<N>>(c, *this, make_);
  }
  NotifierOf<StreamNotifierProvider> notifier() const { return NotifierOf<StreamNotifierProvider>(*this); }
  ProviderOverride overrideWith(Make make) const {
    return {this, std::make_shared<StreamNotifierProvider>(this->name(), std::move(make), this->lifetime())};
  }

 private:
  Make make_;
};

}  // namespace zorva
