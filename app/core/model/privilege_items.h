#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace zorva {

class Translations;

// One row of the membership comparison table; both flags false is a heading.
struct PrivilegeItem {
  QString title;
  bool inPro = false;
  bool inPremium = false;
  std::optional<QString> proText;
  std::optional<QString> premiumText;
  bool operator==(const PrivilegeItem&) const = default;
  bool isHeading() const { return !inPro && !inPremium; }
};

std::vector<PrivilegeItem> getPrivilegeItems(const Translations& t);

}  // namespace zorva
