#pragma once

#include <functional>
#include <map>
#include <memory>

namespace zorva {

// One provider per argument: family(arg) always yields the same provider
// definition for equal arguments, so its state is shared by everyone who asks
// with that argument. Arguments need operator<.
template <typename P, typename Arg>
class Family {
 public:
  using Make = std::function<std::unique_ptr<P>(const Arg&)>;
  explicit Family(Make make) : make_(std::move(make)) {}

  const P& operator()(const Arg& arg) const {
    auto it = members_.find(arg);
    if (it == members_.end()) it = members_.emplace(arg, make_(arg)).first;
    return *it->second;
  }

 private:
  Make make_;
  mutable std::map<Arg, std::unique_ptr<P>> members_;
};

}  // namespace zorva
