#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/data/repository_errors.h"
#include "core/database/app_database.h"
#include "core/database/pagination_metadata_dao.h"
#include "core/error/service_error_handler.h"
#include "core/network/session_stamp.h"
#include "platform/async/async_mutex.h"

namespace zorva {

// What a stale first page is worth when fetching it again fails.
enum class StaleFirstPage { serveStored, throwFailure };

struct CachedFirstPageOptions {
  // The list's row in the pagination bookkeeping table.
  const char* dataType = "";
  int firstPageSize = 50;
  StaleFirstPage whenRefreshFails = StaleFirstPage::serveStored;
  // A failed read of the table (or of its bookkeeping row) as an unexpected
  // failure, or as the error the read threw.
  bool wrapReadErrors = true;
};

// The repository side of a cache-first paged list: page 1 lives in a table
// and is fetched again when stale or on demand, further pages come straight
// from the backend. A repository derives from it and supplies
//   QCoro::Task<std::pair<std::vector<Model>, bool>> fetchPage(int page, int size)
//   std::vector<Model> readStoredPage(); void replaceStoredPage(const std::vector<Model>&);
//   void clearStoredPage(); bool hasStoredPage(); const Logger& logger() const;
// and may hide onFirstPageStored(). The first-page fetches of one instance run
// one after another under its lock, each in full, never merged.
template <class Derived, class Model>
class CachedFirstPage {
 public:
  using Page = std::pair<std::vector<Model>, bool>;

 protected:
  // An answer for page 1 is stored only while the session it was asked in
  // is still the current one.
  CachedFirstPage(db::AppDatabase& database, CachedFirstPageOptions options, SessionStamp session = {})
      : metadata_(database), options_(options), firstPageSession_(std::move(session)) {}

  void onFirstPageStored() {}

  // Page 1 whatever the cache's age.
  QCoro::Task<> refreshFirstPage() {
    auto guard = co_await lock_.lock();
    co_await fetchAndStoreFirstPage();
  }

  // The stored page 1 and its has-next flag, fetched again first when stale.
  QCoro::Task<Page> storedFirstPage() {
    std::vector<Model> stored;
    std::exception_ptr error;
    try {
      stored = derived().readStoredPage();
      if (db::PaginationMetadataDao::isFresh(metadata_.getCacheAgeNow(options_.dataType))) {
        co_return Page{std::move(stored), metadata_.getHasNextNow(options_.dataType)};
      }
    } catch (...) {
      error = std::current_exception();
    }
    if (error) {
      if (options_.wrapReadErrors) throwUnexpected(error);
      std::rethrow_exception(error);
    }
    derived().logger().debug("Cache is stale or empty, refreshing...");
    std::exception_ptr refreshError;
    try {
      co_await refreshFirstPage();
    } catch (...) {
      refreshError = std::current_exception();
    }
    if (refreshError && options_.whenRefreshFails == StaleFirstPage::throwFailure) {
      std::rethrow_exception(refreshError);
    }
    try {
      if (refreshError) {
        derived().logger().warning("Failed to refresh, using cached data: ",
                                   failureFromException(refreshError));
        co_return Page{std::move(stored), metadata_.getHasNextNow(options_.dataType)};
      }
      co_return Page{derived().readStoredPage(), metadata_.getHasNextNow(options_.dataType)};
    } catch (...) {
      error = std::current_exception();
    }
    throwUnexpected(error);
  }

  // A further page, straight from the backend; nothing is stored.
  QCoro::Task<Page> furtherPage(int page, int size) {
    std::exception_ptr error;
    try {
      co_return keptToSize(co_await derived().fetchPage(page, size), page, size);
    } catch (...) {
      error = std::current_exception();
    }
    throwRepositoryFailure(error);
  }

  QCoro::Task<bool> hasStoredFirstPage() {
    std::exception_ptr error;
    try {
      co_return derived().hasStoredPage();
    } catch (...) {
      error = std::current_exception();
    }
    if (options_.wrapReadErrors) throwUnexpected(error);
    std::rethrow_exception(error);
  }

 private:
  Derived& derived() { return static_cast<Derived&>(*this); }

  // An answer never holds more records than were asked of it: a server
  // that sends more would otherwise fill the table and the list with them.
  Page keptToSize(Page answer, int page, int size) {
    const auto asked = static_cast<std::size_t>(std::max(size, 0));
    if (answer.first.size() > asked) {
      derived().logger().warning(QStringLiteral("Page %1 answered %2 records for a page of %3; kept %3")
                                     .arg(page)
                                     .arg(answer.first.size())
                                     .arg(size));
      answer.first.erase(answer.first.begin() + static_cast<std::ptrdiff_t>(asked), answer.first.end());
    }
    return answer;
  }

  // The one place an answer for page 1 is written: whatever must hold between
  // the fetch and the write is checked here.
  QCoro::Task<> fetchAndStoreFirstPage() {
    const int session = firstPageSession_.take();
    Page page;
    std::exception_ptr error;
    try {
      page = keptToSize(co_await derived().fetchPage(1, options_.firstPageSize), 1, options_.firstPageSize);
    } catch (...) {
      error = std::current_exception();
    }
    if (error) throwRepositoryFailure(error);
    if (!firstPageSession_.isCurrent(session)) {
      derived().logger().debug("Discarded a first page from an ended session");
      co_return;
    }
    try {
      if (page.first.empty()) {
        derived().clearStoredPage();
      } else {
        derived().replaceStoredPage(page.first);
      }
      metadata_.saveMetadataNow(options_.dataType, page.second);
      derived().onFirstPageStored();
    } catch (...) {
      throwUnexpected(std::current_exception());
    }
  }

  AsyncMutex lock_;
  db::PaginationMetadataDao metadata_;
  CachedFirstPageOptions options_;
  SessionStamp firstPageSession_;
};

}  // namespace zorva
