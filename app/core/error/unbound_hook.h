#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/state/provider.h"

namespace zorva {

// A hook that start-up has not bound. Lower layers declare hooks that upper
// layers fill; one that is left empty is a build fault, never a silent no-op.
class UnboundHook : public std::logic_error {
 public:
  explicit UnboundHook(const std::string& name) : std::logic_error(name + " is not bound") {}
};

// The create function of a hook's provider: the composition root overrides
// it, so reaching this one means it did not.
template <typename T>
std::function<T(Ref)> unboundHook(const char* name) {
  return [name](Ref) -> T { throw UnboundHook(name); };
}

// Throws when `hook` is empty; `name` says which one.
template <typename F>
void requireBound(const F& hook, const char* name) {
  if (!hook) throw UnboundHook(name);
}

}  // namespace zorva
