/*
 * Lists the user's orders with pull to refresh and loading of further pages. The constructor makes
 * one scroll view with a fixed holder inside, and each build replaces just the body in that holder
 * with a skeleton, an error, an empty state or the list. Builds follow the translations, the
 * orders and the pagination state, all of which are watched. As the scroll view itself stays, it
 * has to be told to measure again after each swap.
 */
#include "feature/transaction/presentation/subscription_records_page.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "component/empty/qelt_empty_state.h"
#include "component/scaffold/route_pop.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/transaction/presentation/transaction_controller.h"
#include "feature/transaction/presentation/transaction_list_item.h"
#include "feature/transaction/presentation/transaction_pagination_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// The pagination is reset before the refresh starts, so this happens even if the refresh then
// fails. The handle guards the toast: the container may be gone once the await returns, and c must
// not be read then.
QCoro::Task<> refreshOrders(ProviderContainer* c) {
  const ContainerHandle handle = c->handle();
  c->read(transactionPaginationControllerProvider.notifier())->reset();
  const auto result = co_await c->read(transactionControllerProvider.notifier())->refresh();
  if (result.isError() && !handle.isGone()) showFailureToast(result.failure(), *c->read(translationsProvider));
}

// Makes the scroll view lay itself out again though its size has not changed. The cached size
// hints of the list and its direct children are dropped first; then a resize event with equal old
// and new sizes is sent, which Qt would not do by itself.
void remeasureOrders(QeltSnapScrollView* snap) {
  snap->list()->layout()->invalidate();
  for (QWidget* w : snap->list()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->layout()) w->layout()->invalidate();
  QResizeEvent resize(snap->size(), snap->size());
  QCoreApplication::sendEvent(snap, &resize);
}

}  // namespace

SubscriptionRecordsPage::SubscriptionRecordsPage(ProviderContainer& container, QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock) {
  setObjectName("subscription_records");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const auto t = container.read(translationsProvider);
  // The scroll view gets this holder as its one child, so bodies can change without building the
  // view again.
  holder_ = new QWidget();
  holder_->setObjectName("subscription_records.body");
  auto* l = new QVBoxLayout(holder_);
  l->setContentsMargins(0, 0, 0, 0);
  QeltSnapScrollViewParams sp;
  sp.title = t->pages().membershipTransaction().title();
  sp.children = {holder_};
  sp.onBack = [this] { popCurrentRoute(this); };
  ProviderContainer* c = &container;
  // Captures the container and not the page, since the refresh may still be running after the page
  // is closed.
  sp.onRefresh = [c] { return refreshOrders(c); };
  sp.onLoadMore = [this] { loadMore(); };
  snap_ = new QeltSnapScrollView(std::move(sp), this, clock);
  column->addWidget(snap_);
  // Must follow the creation of holder_ and snap_, as build uses both.
  requestBuild();
}

void SubscriptionRecordsPage::loadMore() {
  const auto orders = container().read(transactionControllerProvider);
  // Nothing to page after before the first rows arrived.
  if (orders.isLoading() && !orders.hasValue()) return;
  startTask("subscription_records_page: container",
            container().read(transactionPaginationControllerProvider.notifier())->loadMore());
}

void SubscriptionRecordsPage::build() {
  const auto t = watch(translationsProvider);
  const auto orders = watch(transactionControllerProvider);
  const auto pagination = watch(transactionPaginationControllerProvider);
  QWidget* next = nullptr;
  // Checked before errors and values, so a reload shows the skeleton even when earlier rows are
  // still held.
  if (orders.isLoading()) {
    bodyCase_ = "skeleton";
    std::vector<TransactionModel> made;
    // The sample rows get the ids 0, 1, 2 and so on. They are built as not interactive, so a tap
    // cannot open a route with such an id.
    for (int i = 0; i < kSkeletonRows; ++i) {
      TransactionModel m;
      m.id = i;
      m.membershipTypeName = MembershipTypeName::proM1;
      m.priceCents = 999;
      m.createdAt = QDateTime::currentDateTime();
      made.push_back(m);
    }
    next = new SkeletonEffect(buildContent(made, false, false));
  } else if (orders.hasError()) {
    bodyCase_ = "error";
    next = new QeltEmptyState(QeltEmptyState::noConnection(), nullptr, *clock_);
  } else {
    // The reference points into orders, which lives until the end of this build.
    const auto& list = *orders.valueOrNull();
    if (list.empty()) {
      bodyCase_ = "empty";
      const auto& e = t->pages().membershipTransaction().empty();
      ProviderContainer* c = &container();
      next = new QeltEmptyState(
          {QStringLiteral("assets/animation/no_data.lottie"), e.title(), e.subtitle(), e.button(),
           [c] {
             startTask("subscription_records_page: MembershipCenterRoute{}.push(*",
                       MembershipCenterRoute{}.push(*c->read(routerProvider)));
           }},
          nullptr, *clock_);
    } else {
      bodyCase_ = "list";
      next = buildContent(list, pagination.isLoadingMore, true);
    }
  }
  next->setObjectName(QStringLiteral("subscription_records.") + bodyCase_);
  // Empty on the first build. The old body is hidden and taken out of the holder at once, so it no
  // longer counts in the layout, but deleted later because this build may have been set off from
  // within it.
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = next;
  holder_->layout()->addWidget(next);
  next->show();
  // Measured now and once more when the event loop runs, after events still pending for the new
  // body. The scroll view is the timer's context object, so the second call is dropped if the view
  // is destroyed first.
  remeasureOrders(snap_);
  QTimer::singleShot(0, snap_, [snap = snap_] { remeasureOrders(snap); });
}

QWidget* SubscriptionRecordsPage::buildContent(const std::vector<TransactionModel>& list, bool loadingMore,
                                               bool interactive) {
  const auto t = container().read(translationsProvider);
  const auto& sp = spacingOf(this);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(static_cast<int>(sp.sm));
  ProviderContainer* c = &container();
  // The controller holds the oldest first; the list reads newest first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // The id is copied because the tap handler outlives both the iterator and the list.
    const std::int64_t id = it->id;
    // Stays empty for skeleton rows, which therefore have no tap action.
    std::function<void()> onTap;
    if (interactive)
      onTap = [c, id] {
        SubscriptionRecordRoute r;
        r.transactionId = id;
        startTask("subscription_records_page: push", r.push(*c->read(routerProvider)));
      };
    column->addWidget(new TransactionListItem(*it, *t, std::move(onTap), content));
  }
  // The spinner sits below the oldest loaded row, where the next page will be added.
  if (loadingMore) {
    auto* more = new RotatingSpinner(24, 24, std::nullopt, 2, true, content, *clock_);
    more->setObjectName("subscription_records.loading_more");
    column->addSpacing(static_cast<int>(sp.sm));
    column->addWidget(more, 0, Qt::AlignHCenter);
    column->addSpacing(static_cast<int>(sp.sm));
  }
  // Fixed room after the last row or the spinner, present in the skeleton too.
  column->addSpacing(70);
  return content;
}

}  // namespace zorva
