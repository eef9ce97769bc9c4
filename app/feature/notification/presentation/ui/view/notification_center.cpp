/*
 * Shows the notification list and keeps it in step with the watched providers. Each build
 * refreshes the header, then refills the body with one case: error, skeleton, empty or list.
 * Widgets that still fit are put back and the rest are dropped, which is why rows and state views
 * are remembered under string keys. Scrolling near the end first raises the number of rows built
 * from the loaded list, and only then asks the pagination controller for more. Work that outlasts
 * a call runs in coroutines that hold the container or a guarded pointer to the page.
 */
#include "feature/notification/presentation/ui/view/notification_center.h"

#include <QHash>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>

#include "component/button/qelt_text_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "feature/notification/presentation/ui/view/component/notification_list_tile.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr int kListTopGap = 8;
constexpr int kListBottomGap = 80;
constexpr int kDividerInset = 16;
constexpr double kLoadingMoreRing = 24;

// The 1-unit line between two rows, inset on both sides.
class TileDivider : public QWidget {
 public:
  TileDivider() { setFixedHeight(1); }

 protected:
  // The line leaves 16 free on each side: at a width of 400 it starts at 16 and is 368 wide.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(kDividerInset, 0, width() - 2 * kDividerInset, 1), colorsOf(this).border);
  }
};

NotificationContentModel skeletonContent() {
  const QString text = QStringLiteral("Loading notification content...");
  return {text, text, text, QStringLiteral("Загрузка уведомления...")};
}

// The rows are marked unread so that each one has the dot, which the tile exempts from the
// skeleton effect.
std::vector<NotificationModel> skeletonNotifications() {
  const QDateTime now = QDateTime::currentDateTime();
  std::vector<NotificationModel> out;
  for (int i = 0; i < NotificationCenter::kSkeletonRows; ++i) {
    NotificationModel n;
    n.id = i;
    n.userId = 0;
    n.content = skeletonContent();
    n.notificationType = NotificationType::announcement;
    n.priority = NotificationPriority::normal;
    n.isRead = false;
    n.createdAt = now;
    n.updatedAt = now;
    out.push_back(n);
  }
  return out;
}

// Exceptions are not caught here; they pass to whoever runs the task, the scroll view on a pull or
// startTask on a retry.
QCoro::Task<> refreshList(ProviderContainer* container) {
  auto controller = container->read(notificationControllerProvider.notifier());
  co_await controller->refresh();
}

QCoro::Task<> loadMoreDetached(ProviderContainer* container) {
  try {
    co_await container->read(notificationPaginationControllerProvider.notifier())->loadMore();
  } catch (...) {
    Logger("NotificationCenter").error("notification load more failed", std::current_exception());
  }
}

// A null list, meaning no value yet, counts as nothing unread.
bool anyUnread(const std::vector<NotificationModel>* list) {
  return list &&
         std::any_of(list->begin(), list->end(), [](const NotificationModel& n) { return !n.isRead; });
}

}  // namespace

NotificationCenter::NotificationCenter(ProviderContainer& container, NotificationCenterActions actions,
                                       QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName("notification_center");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The layout has to exist before the first build, which adds the scroll view to it.
  requestBuild();
}

void NotificationCenter::build() {
  const auto t = watch(translationsProvider);
  const auto list = watch(notificationControllerProvider);
  const auto& texts = t->pages().notification();
  // The scroll view receives its title on construction, so a changed title, as after a language
  // switch, means a new one. Deleting the old view takes the widgets under it along; the guarded
  // pointers in rows_ and state_ then read null, and buildBody makes those widgets afresh.
  if (!scroll_ || title_ != texts.title()) {
    title_ = texts.title();
    delete scroll_;
    QeltTextButtonParams mp;
    mp.text = texts.markAllAsRead();
    markAll_ = new QeltTextButton(mp);
    markAll_->setObjectName("notification_center.mark_all");
    body_ = new QWidget();
    body_->setObjectName("notification_center.body");
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    QeltSnapScrollViewParams sp;
    sp.title = title_;
    sp.children = {body_};
    sp.onBack = actions_.onBack;
    ProviderContainer* c = &container();
    sp.onRefresh = [c] { return refreshList(c); };
    sp.onLoadMore = [this] { loadMore(); };
    sp.action = markAll_;
    scroll_ = new QeltSnapScrollView(std::move(sp), this);
    layout()->addWidget(scroll_);
  }
  // Starts from the button's current parameters and clears the tap first, so a handler from an
  // earlier build does not linger once everything is read.
  QeltTextButtonParams mp = markAll_->qeltParams();
  mp.text = texts.markAllAsRead();
  mp.onTap = {};
  // Enabled only while something is unread.
  if (anyUnread(list.valueOrNull()))
    mp.onTap = [this] { startTask("notification_center: markAllAsRead", markAllAsRead()); };
  markAll_->setParams(mp);
  buildBody(body_);
}

// Refills the body's layout from scratch. Taking the items out deletes only the layout items, not
// their widgets, so a widget from the last build can be added again in its new place; finish()
// then removes the direct children that were not added. Every path must therefore end with
// finish(), or stale widgets would stay visible.
void NotificationCenter::buildBody(QWidget* body) {
  const auto t = watch(translationsProvider);
  const auto locale = watch(localePreferencesProvider);
  const auto list = watch(notificationControllerProvider);
  const auto paging = watch(notificationPaginationControllerProvider);
  auto* column = static_cast<QVBoxLayout*>(body->layout());
  while (QLayoutItem* item = column->takeAt(0)) delete item;
  // Rows that look the same are kept, so the scroll place and the focus stay.
  QHash<QString, QPointer<QWidget>> previous = std::move(rows_);
  rows_.clear();
  QSet<QWidget*> shown;
  const auto add = [&](QWidget* w, Qt::Alignment alignment = {}) {
    column->addWidget(w, 0, alignment);
    w->show();
    shown.insert(w);
  };
  // Leftovers are hidden at once but deleted later, from the event loop, so a widget whose own
  // handler is still running is not destroyed under it.
  const auto finish = [&] {
    for (QWidget* old : body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (shown.contains(old)) continue;
      old->hide();
      old->deleteLater();
    }
  };

  // A state view already shown for the same case and texts stays (and keeps its animation).
  const auto keepOrMake = [&](const QString& key, const std::function<QWidget*()>& make) {
    if (!state_ || stateKey_ != key) {
      state_ = make();
      stateKey_ = key;
    }
    add(state_);
  };
  // Title and locale number are part of the state key, so a language change replaces a state view
  // even when the case stays the same.
  const QString texts = t->pages().notification().empty().title() + QString::number(static_cast<int>(locale));
  const auto* items = list.valueOrNull();
  // The error case needs a missing value as well: a failed reload with rows at hand keeps showing
  // them. It is tested before the skeleton because both have no items.
  if (!items && list.hasError()) {
    bodyCase_ = "error";
    ProviderContainer* c = &container();
    keepOrMake("error" + texts, [&] {
      auto* state = new QeltEmptyState(QeltEmptyState::noConnection([c] {
                                         startTask("notification_center: refreshList", refreshList(c));
                                       }),
                                       body);
      state->setObjectName("notification_center.error");
      return state;
    });
    return finish();
  }
  if (!items) {
    bodyCase_ = "skeleton";
    keepOrMake("skeleton" + texts, [&] {
      auto* rows = new QWidget();
      auto* rowColumn = new QVBoxLayout(rows);
      rowColumn->setContentsMargins(0, kListTopGap, 0, 0);
      rowColumn->setSpacing(0);
      for (const auto& n : skeletonNotifications()) {
        rowColumn->addWidget(new NotificationListTile({n, locale, {}}, rows));
        rowColumn->addWidget(new TileDivider());
      }
      auto* skeleton = new SkeletonEffect(rows, body);
      skeleton->setObjectName("notification_center.skeleton");
      return skeleton;
    });
    return finish();
  }
  if (items->empty()) {
    bodyCase_ = "empty";
    keepOrMake("empty" + texts, [&] {
      const auto& e = t->pages().notification().empty();
      auto* state = new QeltEmptyState(
          {QStringLiteral("assets/animation/no_data.lottie"), e.title(), e.subtitle(), e.button(),
           [this] {
             if (actions_.onHelpCentre) actions_.onHelpCentre();
           }},
          body);
      state->setObjectName("notification_center.empty");
      return state;
    });
    return finish();
  }
  // The old state view is about to be deleted later. Forgetting it now keeps keepOrMake from
  // reusing it if the list empties again before that happens.
  state_ = nullptr;
  bodyCase_ = "list";
  column->addSpacing(kListTopGap);
  ProviderContainer* c = &container();
  QPointer<NotificationCenter> self(this);
  const QString language = DateTimeFormatter::defaultLanguage();
  itemCount_ = items->size();
  // With 120 items and a budget of 50 the first 50 rows are built; loadMore() raises the budget to
  // 100, then to 150, which min() cuts to 120.
  const auto built = items->begin() + static_cast<std::ptrdiff_t>(std::min(rowBudget_, items->size()));
  for (auto it = items->begin(); it != built; ++it) {
    const NotificationModel& n = *it;
    // The key covers what a row displays, so marking a notification read changes its key and
    // yields a new row without the dot. The three strings go into one arg() call, so a "%5" inside
    // the content is not taken for a placeholder.
    const QString key =
        QStringLiteral("%1|%2|%3|%4|%5")
            .arg(n.id)
            .arg(n.isRead)
            .arg(n.content.textFor(locale), n.createdAt.toString(Qt::ISODateWithMs), language);
    // take() also removes the entry, so a second item with an equal key gets its own row rather
    // than the same widget twice.
    QPointer<QWidget> row = previous.take(key);
    if (!row) {
      row = new QWidget(body);
      auto* l = new QVBoxLayout(row);
      l->setContentsMargins(0, 0, 0, 0);
      l->setSpacing(0);
      // The page is captured as a guarded pointer, so a tap that arrives after it is gone does
      // nothing.
      NotificationListTileParams tp{n, locale, [c, self](const NotificationModel& tapped) {
                                      if (self) activateNotification(*c, tapped, self, self->actions_.push);
                                    }};
      l->addWidget(new NotificationListTile(std::move(tp), row));
      l->addWidget(new TileDivider());
    }
    rows_.insert(key, row);
    add(row);
  }
  // The ring is made anew in each build; finish() removes the previous one.
  if (paging.isLoadingMore) {
    auto* ring = new RotatingSpinner(kLoadingMoreRing, kLoadingMoreRing, std::nullopt, 2, true, body);
    ring->setObjectName("notification_center.loading_more");
    add(ring, Qt::AlignHCenter);
  }
  column->addSpacing(kListBottomGap);
  finish();
}

void NotificationCenter::loadMore() {
  // Uses read rather than watch, as this runs from a scroll callback and not within a build. While
  // the first list is still loading there is nothing to extend.
  const auto list = container().read(notificationControllerProvider);
  if (list.isLoading() && !list.hasValue()) return;
  if (rowBudget_ < itemCount_) {
    // The rows already loaded come first, a page from the server after them.
    rowBudget_ += kRowsPerStep;
    requestBuild();
    return;
  }
  // The page asked for is built when it arrives.
  rowBudget_ = itemCount_ + kRowsPerStep;
  startTask("notification_center: loadMoreDetached", loadMoreDetached(&container()));
}

QCoro::Task<> NotificationCenter::markAllAsRead() { return runMarkAll(QPointer<NotificationCenter>(this)); }

// Static, with a guarded pointer, because the page can be destroyed during the await and a member
// coroutine would go on with a dangling this. The pointer is tested again after the await, and
// without a page there is no toast.
QCoro::Task<> NotificationCenter::runMarkAll(QPointer<NotificationCenter> page) {
  if (!page) co_return;
  ProviderContainer* c = &page->container();
  try {
    auto controller = c->read(notificationControllerProvider.notifier());
    const auto result = co_await controller->markAllAsRead();
    if (!page) co_return;
    const auto t = c->read(translationsProvider);
    if (result.isSuccess())
      showSuccessToast(t->pages().notification().markAllAsRead(), page);
    else
      showErrorToast(t->pages().notification().empty().markReadFaild(), page);
  } catch (...) {
    Logger("NotificationCenter").error("mark all as read failed", std::current_exception());
  }
}

}  // namespace zorva
