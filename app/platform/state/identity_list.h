#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zorva {

// An immutable list whose equality is the identity of its storage: two lists
// are equal only when one was copied from the other. A watcher that selects
// such a field rebuilds exactly when a different list is installed, not when
// an equal one is made again. sameItems() compares the elements.
template <typename T>
class IdentityList {
 public:
  IdentityList() : items_(std::make_shared<const std::vector<T>>()) {}
  explicit IdentityList(std::vector<T> items)
      : items_(std::make_shared<const std::vector<T>>(std::move(items))) {}

  const std::vector<T>& items() const { return *items_; }
  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  const T& operator[](std::size_t i) const { return (*items_)[i]; }
  auto begin() const { return items_->begin(); }
  auto end() const { return items_->end(); }

  // A new list: these items followed by more.
  IdentityList appended(const std::vector<T>& more) const {
    std::vector<T> all;
    all.reserve(items_->size() + more.size());
    all.insert(all.end(), items_->begin(), items_->end());
    all.insert(all.end(), more.begin(), more.end());
    return IdentityList(std::move(all));
  }

  bool sameItems(const IdentityList& other) const { return *items_ == *other.items_; }
  bool operator==(const IdentityList& other) const { return items_ == other.items_; }

 private:
  std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace zorva
