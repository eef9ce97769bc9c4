/*
 * Caches the result of a function, and lets a state cell overwrite it from outside. The container
 * calls createElement() when it holds no element for the provider. Reading then runs
 * performBuild() if that element is unbuilt or dirty.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/state/provider_container.h"

namespace zorva {

// A provider whose value is computed from other providers. The create
// function takes Ref by value.
template <typename T>
class Provider : public ValueProviderBase<T> {
  class Element : public ValueElement<T> {
   public:
    Element(ProviderContainer& c, const Provider& p) : ValueElement<T>(c, p), create_(p.create_) {}
    void performBuild() override {
      try {
        this->setState(create_(Ref(this->weak_from_this())));
      } catch (...) {
        // Kept in the element, not thrown: value() rethrows it on each read until a setState()
        // clears it.
        this->setError(std::current_exception());
      }
    }

   private:
    std::function<T(Ref)> create_;
  };

 public:
  using Create = std::function<T(Ref)>;

  Provider(std::string name, Create create, Lifetime lifetime = Lifetime::keepAlive)
      : ValueProviderBase<T>(std::move(name), lifetime), create_(std::move(create)) {}

  std::shared_ptr<ElementBase> createElement(ProviderContainer& c) const override {
    return std::make_shared<Element>(c, *this);
  }

  ProviderOverride overrideWith(Create create) const {
    // The replacement only creates the element; its state stays keyed by this provider's address.
    return {this, std::make_shared<Provider>(this->name(), std::move(create), this->lifetime())};
  }
  ProviderOverride overrideWithValue(T value) const {
    return overrideWith([value](Ref) { return value; });
  }

 private:
  Create create_;
};

// A provider of a value that code sets directly (a state cell).
template <typename T>
class StateProvider : public Provider<T> {
 public:
  using Provider<T>::Provider;

  void set(ProviderContainer& c, T value) const {
    auto e = this->elementIn(c);
    // A pending build has to run first; otherwise the next read would run create_ and replace the
    // value set here.
    e->ensureBuilt();
    e->setState(std::move(value));
  }
};

}  // namespace zorva
