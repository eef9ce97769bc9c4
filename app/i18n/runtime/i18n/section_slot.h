#pragma once

#include <utility>

namespace zorva {

// Owns one lazily created section of the translation tables. The tables
// declare hundreds of section types in a header that most files include;
// std::unique_ptr, instantiated for each of them in each of those files, cost
// seconds of compile time per file, this plain owner next to nothing.
template <typename T>
class SectionSlot {
 public:
  SectionSlot() = default;
  SectionSlot(const SectionSlot&) = delete;
  SectionSlot& operator=(const SectionSlot&) = delete;
  ~SectionSlot() { delete section_; }

  explicit operator bool() const { return section_ != nullptr; }
  T& operator*() const { return *section_; }

  // Creates the section, replacing any earlier one.
  template <typename... Args>
  T& emplace(Args&&... args) {
    T* created = new T(std::forward<Args>(args)...);
    delete section_;
    section_ = created;
    return *section_;
  }

 private:
  T* section_ = nullptr;
};

}  // namespace zorva
