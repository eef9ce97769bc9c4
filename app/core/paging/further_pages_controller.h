#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/error/failure.h"
#include "core/network/auth_notifier.h"
#include "platform/state/identity_list.h"
#include "platform/state/notifier.h"

namespace zorva {

namespace paging_detail {

template <class T>
std::vector<T> appended(const std::vector<T>& list, const std::vector<T>& more) {
  std::vector<T> out = list;
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

template <class T>
IdentityList<T> appended(const IdentityList<T>& list, const std::vector<T>& more) {
  return list.appended(more);
}

}  // namespace paging_detail

// The further pages of a cache-first list, held in memory for one visit and
// one session: every sign-in and sign-out starts over, and a page asked for
// before it is dropped when it arrives. The stored first page covers the
// pages up to State's initial `page`; loadMore asks for the next one. State
// has `page`, `hasMore`, `isLoadingMore` and `additionalItems` (a std::vector
// or an IdentityList). Derived supplies
//   QCoro::Task<Result<std::pair<std::vector<Item>, bool>>> fetchFurtherPage(int page)
//   void furtherPageFailed(int page, const std::shared_ptr<const Failure>& failure)
template <class Derived, class State>
class FurtherPagesController : public Notifier<State> {
 public:
  State build() override {
    this->ref().watch(authNotifierProvider);
    ++resets_;
    return {};
  }

  // The next page, unless none may exist or one is loading; never fails. A
  // failure goes to furtherPageFailed and the next call asks for the same page.
  QCoro::Task<> loadMore() {
    const auto self = this->template self<Derived>();
    const State before = this->state();
    if (before.isLoadingMore || !before.hasMore) co_return;
    State loading = before;
    loading.isLoadingMore = true;
    this->setState(loading);
    const int next = static_cast<int>(before.page + 1);
    const int resetsAtStart = resets_;
    const auto result = co_await self->fetchFurtherPage(next);
    if (!this->mounted() || resets_ != resetsAtStart) co_return;
    State now = this->state();
    now.isLoadingMore = false;
    if (result.isError()) {
      this->setState(now);
      self->furtherPageFailed(next, result.failureOrNull());
      co_return;
    }
    now.page = next;
    now.hasMore = result.value().second;
    now.additionalItems = paging_detail::appended(now.additionalItems, result.value().first);
    this->setState(now);
  }

  // Back to the initial state; a page still on its way is dropped when it
  // arrives. Keeps the same list when no page arrived since the last reset,
  // so that watchers of the list do not rebuild for nothing.
  void reset() {
    ++resets_;
    const State& current = this->state();
    State initial;
    if (current.page == initial.page && current.additionalItems.empty()) {
      initial.additionalItems = current.additionalItems;
    }
    this->setState(initial);
  }

  // The first page's has-next flag. Taken only while no further page arrived
  // since the last reset: after one, that page's own flag is the answer.
  void syncFirstPageHasMore(bool hasMore) {
    State next = this->state();
    if (next.page != State{}.page) return;
    next.hasMore = hasMore;
    this->setState(next);
  }

 private:
  int resets_ = 0;
};

}  // namespace zorva
