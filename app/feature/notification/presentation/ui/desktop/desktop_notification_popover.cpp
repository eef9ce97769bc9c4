/*
 * Draws the fixed-size notification panel and fills it from the watched list, paging state,
 * translations and locale. build() sets the header and picks one of three bodies: a spinner, an
 * empty state or the scrolled list, whose rows buildRows makes or reuses up to rowBudget_.
 * Scrolling near the end first raises that budget over items already held and only then asks the
 * pagination controller for another page. Loading more and marking all as read run as detached
 * tasks that may outlast the panel.
 */
#include "feature/notification/presentation/ui/desktop/desktop_notification_popover.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include "component/row/red_dot.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_text_button.h"
#include "components/display/zorva_empty_state.h"
#include "components/display/zorva_list_item.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/notification/presentation/controller/notification_controller.h"
#include "feature/notification/presentation/controller/notification_pagination_controller.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

constexpr int kPopoverPadding = 20;
constexpr int kHeaderGap = 24;
constexpr int kEmptyBottomGap = 24;
constexpr double kFirstLoadRing = 20;
constexpr double kMoreRing = 18;
constexpr int kMoreRow = 48;
constexpr double kDotGap = 12;

// Nothing, with no room: the trailing element of a read row.
class NoTrailing : public QWidget {
 public:
  NoTrailing() { setFixedSize(0, 0); }
  QSize sizeHint() const override { return {0, 0}; }
};

// One line in the heading style, cut with an ellipsis.
class PopoverTitle : public QWidget {
 public:
  explicit PopoverTitle(QWidget* parent) : QWidget(parent) {
    setObjectName("desktop_notification_popover.title");
    setMinimumHeight(static_cast<int>(textOf(this).heading3.lineHeight()));
    // With the width ignored, a long title gives way to the mark-all button and is cut, instead of
    // widening the header.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  void setText(const QString& text) {
    text_ = text;
    // The text is painted by hand, so assistive tools learn it only from this name, which stays
    // whole even when the drawn text is cut.
    setAccessibleName(text);
    update();
  }
  const QString& text() const { return text_; }
  QSize sizeHint() const override { return {0, minimumHeight()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const auto style = textOf(this).heading3;
    p.setFont(style.font());
    p.setPen(colorsOf(this).textPrimary);
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(style.font()).elidedText(text_, Qt::ElideRight, width()));
  }

 private:
  QString text_;
};

// A ring centred in a row of its own.
QWidget* centredRing(double diameter, int rowHeight, const char* name) {
  auto* row = new QWidget();
  row->setObjectName(name);
  // A height of 0 leaves the row to the layout: the first-load ring fills the body, while the
  // load-more ring gets a fixed row of 48.
  if (rowHeight > 0) row->setFixedHeight(rowHeight);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new RotatingSpinner(diameter, diameter, std::nullopt, 2, true, row), 0, Qt::AlignCenter);
  return row;
}

// Takes the container and not the panel, so a load can finish after the panel is closed. The
// container has to live until then. Exceptions stop here because the task is detached.
QCoro::Task<> loadMorePopoverDetached(ProviderContainer* container) {
  try {
    co_await container->read(notificationPaginationControllerProvider.notifier())->loadMore();
  } catch (...) {
    Logger("DesktopNotificationPopover").error("notification load more failed", std::current_exception());
  }
}

}  // namespace

DesktopNotificationPopover::DesktopNotificationPopover(ProviderContainer& container,
                                                       DesktopNotificationPopoverParams params,
                                                       QWidget* parent)
    : ConsumerWidget(container, parent), p_(std::move(params)) {
  setObjectName("desktop_notification_popover");
  setFixedSize(kWidth, kHeight);
  if (!p_.push) p_.push = routerPush(container);
  auto* column = new QVBoxLayout(this);
  // No bottom margin, so the list scrolls right to the panel's lower edge; the empty state adds
  // its own gap there.
  column->setContentsMargins(kPopoverPadding, kPopoverPadding, kPopoverPadding, 0);
  column->setSpacing(kHeaderGap);

  header_ = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(0, 0, 0, 0);
  headerRow->setSpacing(12);
  title_ = new PopoverTitle(header_);
  headerRow->addWidget(title_, 1);
  markAll_ = new ui::ZorvaTextButton({}, header_);
  markAll_->setObjectName("desktop_notification_popover.mark_all");
  headerRow->addWidget(markAll_);
  column->addWidget(header_);

  body_ = new QWidget(this);
  bodyColumn_ = new QVBoxLayout(body_);
  bodyColumn_->setContentsMargins(0, 0, 0, 0);
  bodyColumn_->setSpacing(0);
  scroll_ = new QScrollArea(body_);
  scroll_->setObjectName("desktop_notification_popover.list");
  scroll_->setFrameShape(QFrame::NoFrame);
  // The rows take the focus, not their frame.
  scroll_->setFocusPolicy(Qt::NoFocus);
  // Lets rows_ take the width of the viewport, so the rows need no horizontal scrolling.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  rows_ = new QWidget();
  rows_->setObjectName("desktop_notification_popover.rows");
  auto* rowsColumn = new QVBoxLayout(rows_);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(0);
  // The scroll area takes ownership of rows_, which was created without a parent.
  scroll_->setWidget(rows_);
  bodyColumn_->addWidget(scroll_);
  column->addWidget(body_, 1);
  // Every scroll movement checks the distance to the end; the scroll itself goes on.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onScrolled(); });
  // Only the lasting frame is made above; texts, rows and visibility come from build().
  requestBuild();
}

void DesktopNotificationPopover::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 16, 16);
  p.fillPath(path, colorsOf(this).white);
  // The soft shadow alone hardly shows on a white page: a hairline edge in
  // the border colour keeps the pop-up apart from what lies under it.
  QPainterPath edge;
  // Moving the path in by half a pixel keeps the whole 1 px line inside the widget. The radius
  // shrinks by the same half, to 15.5, so the line runs parallel to the filled edge.
  edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16 - 0.5, 16 - 0.5);
  p.setPen(QPen(colorsOf(this).border, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(edge);
}

void DesktopNotificationPopover::build() {
  const auto t = watch(translationsProvider);
  const auto list = watch(notificationControllerProvider);
  const auto paging = watch(notificationPaginationControllerProvider);
  // The value is not used here, but watching it makes a locale change rebuild the rows, whose
  // titles and dates depend on it.
  watch(localePreferencesProvider);
  const auto& texts = t->pages().desktopNotification();
  const auto& c = colorsOf(this);

  static_cast<PopoverTitle*>(title_)->setText(texts.title());

  const auto* items = list.valueOrNull();
  const bool hasItems = items && !items->empty();
  markAll_->setVisible(hasItems);
  if (hasItems) {
    ui::ZorvaTextButtonParams lp;
    lp.label = texts.markAllAsRead();
    lp.textStyle = textOf(this).link.withColor(c.textPrimary);
    lp.foregroundColor = c.textPrimary;
    lp.disabledForegroundColor = c.textTertiary;
    lp.padding = ui::ZorvaInsets::symmetric(4, 2);
    // Looks at all items held, not just the rows built so far, so an unread item further down
    // keeps the button enabled.
    lp.enabled =
        std::any_of(items->begin(), items->end(), [](const NotificationModel& n) { return !n.isRead; });
    lp.onPressed = [this] { startTask("desktop_notification_popover: markAllAsRead", markAllAsRead()); };
    markAll_->setParams(lp);
    markAll_->setAccessibleName(lp.label);
  }

  // The spinner or empty state is made afresh in each build that needs it, whereas scroll_ is only
  // hidden and keeps its rows.
  if (placeholder_) {
    placeholder_->hide();
    placeholder_->deleteLater();
  }
  // The spinner shows only while there is no value at all, so a reload that still holds items goes
  // on showing them. An error without a value is not loading and ends in the empty state below.
  if (!items && list.isLoading()) {
    bodyCase_ = "loading";
    scroll_->hide();
    placeholder_ = centredRing(kFirstLoadRing, 0, "desktop_notification_popover.loading");
    bodyColumn_->addWidget(placeholder_, 1);
    return;
  }
  if (!hasItems) {
    bodyCase_ = "empty";
    scroll_->hide();
    auto* holder = new QWidget();
    holder->setObjectName("desktop_notification_popover.empty");
    auto* l = new QVBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, kEmptyBottomGap);
    l->addStretch(1);
    auto* empty = new ui::ZorvaEmptyState(texts.emptyTitle(), texts.emptyDescription(), 360, holder);
    l->addWidget(empty, 0, Qt::AlignHCenter);
    l->addStretch(1);
    placeholder_ = holder;
    bodyColumn_->addWidget(holder, 1);
    return;
  }
  bodyCase_ = "list";
  scroll_->show();
  buildRows(*items, paging.isLoadingMore);
}

// Lays the rows out again in list order, reusing those whose look is unchanged and removing the
// rest at the end. Rows past rowBudget_ are not created until onScrolled raises it.
void DesktopNotificationPopover::buildRows(const std::vector<NotificationModel>& items, bool loadingMore) {
  const auto locale = container().read(localePreferencesProvider);
  // Emptying the layout deletes only its items; the row widgets remain children of rows_ and can
  // be added again.
  auto* column = static_cast<QVBoxLayout*>(rows_->layout());
  while (QLayoutItem* item = column->takeAt(0)) delete item;
  // Rows that look the same are kept, so the scroll place and the focus stay.
  QHash<QString, QPointer<QWidget>> previous = std::move(rowsByLook_);
  rowsByLook_.clear();
  QSet<QWidget*> shown;
  ProviderContainer* container = &this->container();
  QPointer<DesktopNotificationPopover> self(this);
  // Kept for onScrolled, which compares it with the budget to tell whether loaded items are still
  // waiting for rows.
  itemCount_ = items.size();
  // With a budget of 40, 100 items give 40 rows and 30 items give 30; the minimum keeps the
  // iterator within the vector.
  const auto built = items.begin() + static_cast<std::ptrdiff_t>(std::min(rowBudget_, items.size()));
  for (auto it = items.begin(); it != built; ++it) {
    const NotificationModel& n = *it;
    const QString title = n.content.textFor(locale);
    const QString date = DateTimeFormatter::format(n.createdAt.toLocalTime(), locale);
    // The key holds what the row displays. Reading item 7 turns 7|0 into 7|1, so it gets a new row
    // without the dot. Title and date are filled in by one arg call, so a "%4" within a title is
    // not taken for a placeholder.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(n.id).arg(n.isRead).arg(title, date);
    // take removes the entry, so one old widget cannot serve two items with the same key.
    QPointer<QWidget> row = previous.take(key);
    if (!row) {
      ui::ZorvaListItemParams ip;
      ip.title = title;
      ip.subtitle = date;
      ip.labelVariant = ui::ZorvaListItemLabelVariant::primary;
      ip.titleMaxLines = 1;
      ip.subtitleMaxLines = 1;
      ip.dividerWidth = 1;
      ip.padding = ui::ZorvaInsets{0, 12, 0, 12};
      if (n.isRead) {
        ip.trailing = new NoTrailing();
        ip.trailingSpacing = 0;
      } else {
        auto* dot = new RedDot();
        dot->setFixedSize(dot->sizeHint());
        ip.trailing = dot;
        ip.trailingSpacing = kDotGap;
      }
      ip.semanticLabel = title + ", " + date;
      // Captures a copy of the notification, as the vector behind items may be gone by the time of
      // the tap, and a guarded pointer to the panel.
      ip.onTap = [container, self, n] {
        if (!self) return;
        activateNotification(*container, n, self, self->p_.push);
        // Checked again because activating the notification may already have destroyed the panel.
        if (self && self->p_.onClose) self->p_.onClose();
      };
      row = new ui::ZorvaListItem(std::move(ip), rows_);
      row->setObjectName(QStringLiteral("desktop_notification_row_%1").arg(n.id));
      row->setAccessibleName(title + ", " + date);
    }
    rowsByLook_.insert(key, row);
    column->addWidget(row);
    row->show();
    shown.insert(row);
  }
  // The ring is not entered in rowsByLook_, so each build makes a new one and the sweep below
  // removes the last.
  if (loadingMore) {
    QWidget* more = centredRing(kMoreRing, kMoreRow, "desktop_notification_popover.loading_more");
    more->setParent(rows_);
    column->addWidget(more);
    more->show();
    shown.insert(more);
  }
  // Takes up the spare height, so a few rows stay at the top instead of spreading out.
  column->addStretch(1);
  // Removes what this build did not place: rows with an outdated look, rows no longer in the list
  // and the earlier ring. Only direct children are searched, so the inner widgets of kept rows are
  // left alone.
  for (QWidget* old : rows_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (shown.contains(old)) continue;
    old->hide();
    // Deferred, since a row may still be inside its own tap handler when the rebuild comes.
    old->deleteLater();
  }
}

void DesktopNotificationPopover::onScrolled() {
  const QScrollBar* bar = scroll_->verticalScrollBar();
  const double distance = std::max(0, bar->maximum() - bar->value());
  if (distance >= kLoadMoreDistance) return;
  // The end of the scroll range is only the end of the built rows, so this case costs a rebuild
  // but no request.
  if (rowBudget_ < itemCount_) {
    // The rows already loaded come first, a page from the server after them.
    rowBudget_ += kRowsPerStep;
    requestBuild();
    return;
  }
  const auto paging = container().read(notificationPaginationControllerProvider);
  // Asks for nothing after the last page or while a request is running, although scroll events
  // keep coming. With 50 items the budget rises to at least 50 + kRowsPerStep, and it is never
  // lowered here.
  if (paging.hasMore && !paging.isLoadingMore) {
    // The page asked for is built when it arrives.
    rowBudget_ = std::max(rowBudget_, itemCount_ + kRowsPerStep);
    startTask("desktop_notification_popover: loadMorePopoverDetached", loadMorePopoverDetached(&container()));
  }
}

// Passes a guarded pointer on, so the coroutine that waits for the server does not depend on this.
QCoro::Task<> DesktopNotificationPopover::markAllAsRead() {
  return runMarkAll(QPointer<DesktopNotificationPopover>(this));
}

QCoro::Task<> DesktopNotificationPopover::runMarkAll(QPointer<DesktopNotificationPopover> popover) {
  if (!popover) co_return;
  // Fetched before the wait, as the panel may be gone afterwards while the container is still
  // needed for the translations.
  ProviderContainer* c = &popover->container();
  try {
    auto controller = c->read(notificationControllerProvider.notifier());
    // The panel may be closed during this wait. A failed result then shows no toast, as there is
    // no panel left to show it on.
    const auto result = co_await controller->markAllAsRead();
    // Success shows nothing: the rows lose their dots through the list.
    if (popover && result.isError())
      showErrorToast(c->read(translationsProvider)->pages().notification().empty().markReadFaild(), popover);
  } catch (...) {
    Logger("DesktopNotificationPopover").error("mark all as read failed", std::current_exception());
  }
}

}  // namespace zorva
