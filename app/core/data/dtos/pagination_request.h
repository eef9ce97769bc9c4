/*
 * A plain value saying which page to ask for and how many items it holds. Equality and hash cover
 * both fields, so requests can serve as hash keys, and ordered_json keeps page before size in the
 * output.
 */
#pragma once

#include <QHashFunctions>
#include <QString>
#include <nlohmann/json.hpp>

namespace zorva {

// Page number (from 1) and page size of a paged request.
struct PaginationRequest {
  int page = 1;
  int size = 50;
  static PaginationRequest firstPage() { return {1, 50}; }
  static PaginationRequest nextPage(int page) { return {page, 25}; }
  bool operator==(const PaginationRequest&) const = default;
  friend size_t qHash(const PaginationRequest& r, size_t seed = 0) {
    return qHashMulti(seed, r.page, r.size);
  }
  nlohmann::ordered_json toJson() const { return {{"page", page}, {"size", size}}; }
  QString toString() const {
    return QStringLiteral("PaginationRequest(page: %1, size: %2)").arg(page).arg(size);
  }
};

}  // namespace zorva
