#pragma once
// The help centre's questions, grouped as the FAQ document groups them.
#include <QString>
#include <memory>
#include <vector>

namespace zorva {

struct FaqIssue {
  QString title;
  // Markdown.
  QString content;
  // For the provider's change check only.
  bool operator==(const FaqIssue&) const = default;
};

struct FaqCategory {
  // The heading's leading number; 0 without one.
  int id = 0;
  QString title;
  std::vector<FaqIssue> issues;
  bool operator==(const FaqCategory&) const = default;
};

using FaqCategories = std::vector<FaqCategory>;

}  // namespace zorva
