/*
 * Shows the ticket list in a compact or a desktop form, with loading, error, offline and empty
 * states in its place. build() picks the form from the window's width class, builds a fresh tree
 * and discards the previous one. Both forms run the ticket list and the connectivity through the
 * same ordered chain of cases and note the chosen case in bodyCase_, which the desktop form then
 * uses to pick its scroll container. Pulling refreshes through the ticket controller, while taps
 * leave through the callbacks in actions_.
 */
#include "feature/ticket/presentation/view/contact_customer_service_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_text_button.h"
#include "component/empty/qelt_empty_state.h"
#include "component/refresh/refresh_scroll_view.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "components/display/zorva_card.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "core/connectivity/connectivity_notifier.h"
#include "core/error/failure.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/controller/ticket_controller.h"
#include "feature/ticket/presentation/view/ticket_status_tag.h"
#include "gen/translations.h"
#include "platform/time/clock.h"

namespace zorva {

namespace {

constexpr int kBottomGap = 88;
constexpr int kDesktopHeaderHeight = 44;
constexpr int kDesktopScrollableInset = 160;

QLabel* ticketLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// A free coroutine that holds just the container pointer, so a page destroyed during the refresh
// is not touched. The container itself must outlive it. The task ends when the controller's
// refresh does, so whoever awaits it knows when the pull is over.
QCoro::Task<> refreshTickets(ProviderContainer* container) {
  auto controller = container->read(ticketControllerProvider.notifier());
  co_await controller->refresh();
}

// Three made-up open tickets of the placeholder; the desktop's third is closed.
std::vector<TicketModel> placeholderTickets(bool desktop) {
  std::vector<TicketModel> out;
  for (int i = 0; i < 3; ++i) {
    TicketModel t;
    t.id = i;
    t.issueType = IssueType::connection;
    t.createdAt = QDateTime::currentDateTime();
    t.closed = desktop && i == 2;
    out.push_back(t);
  }
  return out;
}

// With anyResult a single none among the links means offline; otherwise only the first link
// counts. A list with none in second place is thus online for the compact form and offline for the
// desktop. An empty list counts as online in both.
bool offlineBy(const LinkList& links, bool anyResult) {
  if (links.isEmpty()) return false;
  return anyResult ? links.contains(LinkKind::none) : links.first() == LinkKind::none;
}

// The compact row: category, submission time and status; only "View" taps.
class TicketItem : public QWidget {
 public:
  TicketItem(const TicketModel& ticket, const Translations& t, std::function<void()> onView, QWidget* parent)
      : QWidget(parent) {
    setObjectName(QStringLiteral("ticket_item_%1").arg(ticket.id));
    const auto& c = colorsOf(this);
    const auto& text = textOf(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    column->addWidget(ticketLabel(ticket.getIssueTypeText(t), text.title, c.textPrimary, this));
    auto* sub = new QHBoxLayout();
    sub->setSpacing(8);
    const QString time = DateTimeFormatter::format(ticket.createdAt.toLocalTime(), std::nullopt, true);
    sub->addWidget(ticketLabel(t.pages().ticket().submitTime(time), text.caption, c.textTertiary, this));
    sub->addWidget(new TicketStatusTag(TicketStatusLook::forTicket(ticket, t, c, false), this));
    sub->addStretch(1);
    column->addLayout(sub);
    row->addLayout(column, 1);
    QeltTextButtonParams view;
    view.text = t.pages().ticket().view();
    // An empty callback is allowed here: the loading placeholders pass one.
    view.onTap = std::move(onView);
    // The params are passed without a move, so view.text can still be read below for the
    // accessible name.
    auto* button = new QeltTextButton(view, this);
    button->setObjectName("ticket_item_view");
    button->setAccessibleName(view.text);
    row->addWidget(button, 0, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The divider keeps the row's side margins of 16: in a row 360 wide it runs from x 16 for 328
    // pixels. Change both together.
    p.fillRect(QRect(16, height() - 1, width() - 32, 1), colorsOf(this).border);
  }
};

// The desktop row: a card with the category, the date, the tag and an arrow.
class DesktopTicketItem : public QWidget {
 public:
  DesktopTicketItem(const TicketModel& ticket, const Translations& t, bool first, std::function<void()> onTap,
                    QWidget* parent)
      : QWidget(parent) {
    setObjectName(QStringLiteral("desktop_ticket_%1").arg(ticket.id));
    const auto& c = colorsOf(this);
    const auto& text = textOf(this);
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    // The first row has 4 above it instead of 20, so the list starts close under the header while
    // later rows keep equal space on both sides of the divider.
    row->setContentsMargins(0, first ? 4 : 20, 0, 20);
    auto* column = new QVBoxLayout();
    column->setSpacing(8);
    // Kept in a local because it is needed three times, the last time after the card's params have
    // been moved away.
    const QString category = ticket.getIssueTypeText(t);
    column->addWidget(ticketLabel(category, text.heading3, c.textPrimary, body));
    const QString date = DateTimeFormatter::format(ticket.createdAt.toLocalTime());
    column->addWidget(ticketLabel(t.pages().ticket().submittedAt(date), text.caption, c.textTertiary, body));
    row->addLayout(column, 1);
    row->addWidget(new TicketStatusTag(TicketStatusLook::forTicket(ticket, t, c, true), body), 0, Qt::AlignVCenter);
    row->addSpacing(12);
    auto* arrow = new Arrow(body);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    ui::ZorvaCardParams cp;
    // The card wraps the whole row, so a tap anywhere on it opens the ticket, unlike in the
    // compact row with its separate button.
    cp.child = body;
    cp.onTap = std::move(onTap);
    cp.semanticLabel = category;
    auto* card = new ui::ZorvaCard(std::move(cp), this);
    card->setObjectName("desktop_ticket_card");
    card->setAccessibleName(category);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
  }
  // Finds the card by the object name set in the constructor. Renaming it there alone would make
  // this return null.
  ui::ZorvaCard* card() const { return findChild<ui::ZorvaCard*>("desktop_ticket_card"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), colorsOf(this).border);
  }

 private:
  class Arrow : public QWidget {
   public:
    explicit Arrow(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(colorsOf(this).iconTertiary, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      // A chevron pointing right in the fixed 20 by 20 square, with its tip at half height.
      p.drawPolyline(QPolygonF({QPointF(8, 5), QPointF(13, 10), QPointF(8, 15)}));
    }
  };
};

// self only supplies style and colour. The label is made without a parent and gets one when the
// caller adds it to the body's layout.
QWidget* centredText(const QString& text, QWidget* self, const char* name) {
  auto* label = ticketLabel(text, textOf(self).body, colorsOf(self).textSecondary, nullptr);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setObjectName(name);
  // Without a least height the text would shrink to its own line at the top of the page, as the
  // body ends in a stretch.
  label->setMinimumHeight(200);
  return label;
}

// A circular progress indicator centred in the body's place.
QWidget* centredProgress(const char* name) {
  auto* box = new QWidget();
  box->setObjectName(name);
  box->setMinimumHeight(200);
  auto* centre = new QVBoxLayout(box);
  centre->setContentsMargins(0, 0, 0, 0);
  auto* spinner = new RotatingSpinner(24, 24, std::nullopt, 2, true, box);
  // Derived from the box's name, so "ticket_list_progress" gives "ticket_list_progress.indicator".
  spinner->setObjectName(QString::fromLatin1(name) + ".indicator");
  centre->addWidget(spinner, 0, Qt::AlignCenter);
  return box;
}

QString asyncErrorText(const AsyncError& e) { return ErrorValue(e.exception).text(); }

}  // namespace

// desktopAtStart settles the form for builds that run before the page is visible with a width. The
// layout is created before requestBuild() because build() adds the content to it.
ContactCustomerServicePage::ContactCustomerServicePage(ProviderContainer& container,
                                                       ContactCustomerServiceActions actions, bool desktopAtStart,
                                                       QWidget* parent)
    : ConsumerWidget(container, parent), actions_(std::move(actions)), desktop_(desktopAtStart) {
  setObjectName("contact_customer_service");
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void ContactCustomerServicePage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const bool wide = QeltWindowSizeClass::fromContext(this).isDesktopWidth();
  // Rebuilds only when the width class changes. Doing so on each resize step would remake every
  // row and lose the scroll position.
  if (wide != desktop_) {
    desktop_ = wide;
    requestBuild();
  }
}

void ContactCustomerServicePage::build() {
  // A hidden or zero-width page says nothing reliable about its final form, so desktop_ keeps its
  // earlier value until the page can be measured.
  if (width() > 0 && isVisible()) desktop_ = QeltWindowSizeClass::fromContext(this).isDesktopWidth();
  QPalette p = palette();
  // The page fills its own background from the Window role. Setting it on each build picks up the
  // colour of the current theme.
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  QWidget* next = desktop_ ? buildDesktop() : buildCompact();
  if (content_) {
    // Out of the tree at once, so that nothing finds the old form.
    content_->hide();
    content_->setParent(nullptr);
    // Deleted later, not here, since the rebuild may have been set off by a handler inside the old
    // tree.
    content_->deleteLater();
  }
  content_ = next;
  layout()->addWidget(next);
}

// Returns the body without a parent and reports through its two out parameters: the name of the
// case, and whether the fixed create button belongs below. The order of the cases matters. The
// list's loading and error states come first, then connectivity, and only then are the tickets
// looked at, so the later branches can read both values without a check.
QWidget* ContactCustomerServicePage::compactBody(QString& bodyCase, bool& showBottomButton) {
  // All three are watched before any branching, so each build depends on all of them, whichever
  // case it ends in.
  const auto list = watch(ticketControllerProvider);
  const auto links = watch(connectivityNotifierProvider);
  const auto t = watch(translationsProvider);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  showBottomButton = false;
  if (list.isLoading()) {
    bodyCase = "loading";
    // The button already stands during loading, so it does not jump in when a filled list arrives.
    showBottomButton = true;
    auto* rows = new QWidget();
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    for (const auto& ticket : placeholderTickets(false)) rowColumn->addWidget(new TicketItem(ticket, *t, {}, rows));
    column->addWidget(new SkeletonEffect(rows));
  } else if (const auto* error = list.errorOrNull()) {
    bodyCase = "error";
    column->addWidget(centredText("Error: " + asyncErrorText(*error), this, "ticket_list_error"));
  } else if (links.isLoading() && !links.hasValue()) {
    // Reached only while no connectivity value exists yet. During a later check the last known
    // value still counts, and the tickets stay in view.
    bodyCase = "progress";
    column->addWidget(centredProgress("ticket_list_progress"));
  } else if (links.hasError() && !links.hasValue()) {
    // A failed connectivity check also matters only without an earlier value. Its cause is not
    // shown, unlike that of a failed list.
    bodyCase = "error";
    column->addWidget(centredText("Error", this, "ticket_list_error"));
  } else if (offlineBy(*links.valueOrNull(), false)) {
    // Being offline outranks the tickets: even a loaded list gives way to this state.
    bodyCase = "offline";
    column->addWidget(new QeltEmptyState(QeltEmptyState::noConnection()));
  } else if (list.valueOrNull()->empty()) {
    bodyCase = "empty";
    // This state brings its own create action, so showBottomButton stays false and the page does
    // not offer the same action twice.
    column->addWidget(new QeltEmptyState({QStringLiteral("assets/animation/no_data.lottie"),
                                          t->pages().ticket().noHistory(), t->pages().ticket().noHistoryHint(),
                                          t->pages().ticket().reportNewIssue(), actions_.onCreate}));
  } else {
    bodyCase = "list";
    showBottomButton = true;
    for (const auto& ticket : *list.valueOrNull()) {
      // Copied out because ticket refers into the current list, which may have been replaced by
      // the time of the tap.
      const auto id = ticket.id;
      column->addWidget(new TicketItem(ticket, *t, [this, id] {
        if (actions_.onOpen) actions_.onOpen(id, false);
      }, body));
    }
  }
  column->addSpacing(kBottomGap);
  // Takes up the spare height, so a short list keeps its rows at their natural size at the top.
  column->addStretch(1);
  return body;
}

QWidget* ContactCustomerServicePage::buildCompact() {
  const auto t = watch(translationsProvider);
  auto* page = new QWidget();
  page->setObjectName("contact_customer_service_compact");
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bool showButton = false;
  // Has to run before the button is decided on, because it sets showButton along with bodyCase_.
  QWidget* body = compactBody(bodyCase_, showButton);
  QeltSnapScrollViewParams sp;
  sp.title = t->pages().ticket().contactSupport();
  sp.children = {body};
  sp.onBack = actions_.onBack;
  ProviderContainer* c = &container();
  // Captures the container instead of the page, so a refresh still under way does not depend on
  // this widget.
  sp.onRefresh = [c] { return refreshTickets(c); };
  auto* scroll = new QeltSnapScrollView(std::move(sp), page);
  column->addWidget(scroll, 1);
  // The bar is placed below the scroll view, not inside it, so the button stays in place while the
  // rows move.
  if (showButton) {
    QeltButtonParams bp;
    bp.text = t->pages().ticket().reportNewIssue();
    bp.size = ButtonSize::large;
    bp.onPressed = actions_.onCreate;
    bp.textStyle = textOf(this).title.withColor(colorsOf(this).textInverse);
    auto* button = new QeltButton(bp, page);
    button->setObjectName("ticket_submit_request");
    button->setAccessibleName(bp.text);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(16, 8, 16, 16);
    bar->addWidget(button);
    column->addLayout(bar);
  }
  return page;
}

// Follows the same order of cases as compactBody, and a change to that order belongs in both. It
// differs in the offline rule, where any none among the links is enough, and in having no button
// to report, since the desktop header always holds one.
QWidget* ContactCustomerServicePage::desktopBody(QString& bodyCase) {
  const auto list = watch(ticketControllerProvider);
  const auto links = watch(connectivityNotifierProvider);
  const auto t = watch(translationsProvider);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Gives the empty and offline states most of the window's height. A window 900 high leaves 900 -
  // 160 - 88 = 652; at 448 or less the floor of 200 applies.
  auto pullable = [&](QWidget* child) {
    // Tall enough to be pulled; the header above takes the rest.
    child->setMinimumHeight(std::max(200, window()->height() - kDesktopScrollableInset - 2 * kDesktopHeaderHeight));
    column->addWidget(child);
  };
  if (list.isLoading()) {
    bodyCase = "loading";
    auto* rows = new QWidget();
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    bool first = true;
    for (const auto& ticket : placeholderTickets(true)) {
      // The placeholder rows get the same first-row spacing as real ones, so the top row does not
      // shift when the list replaces them.
      rowColumn->addWidget(new DesktopTicketItem(ticket, *t, first, {}, rows));
      first = false;
    }
    column->addWidget(new SkeletonEffect(rows));
  } else if (const auto* error = list.errorOrNull()) {
    bodyCase = "error";
    column->addWidget(centredText("Error: " + asyncErrorText(*error), this, "desktop_ticket_error"));
  } else if (links.isLoading() && !links.hasValue()) {
    bodyCase = "progress";
    column->addWidget(centredProgress("ticket_list_progress"));
  } else if (links.hasError() && !links.hasValue()) {
    bodyCase = "error";
    column->addWidget(centredText("Error", this, "desktop_ticket_error"));
  } else if (offlineBy(*links.valueOrNull(), true)) {
    bodyCase = "offline";
    pullable(new QeltEmptyState(QeltEmptyState::noConnection()));
  } else if (list.valueOrNull()->empty()) {
    bodyCase = "empty";
    pullable(new QeltEmptyState({QStringLiteral("assets/animation/no_data.lottie"), t->pages().ticket().noHistory(),
                                 t->pages().ticket().noHistoryHint(), t->pages().ticket().reportNewIssue(),
                                 actions_.onCreate}));
  } else {
    bodyCase = "list";
    bool first = true;
    for (const auto& ticket : *list.valueOrNull()) {
      const auto id = ticket.id;
      column->addWidget(new DesktopTicketItem(ticket, *t, first, [this, id] {
        // The second argument tells the receiver which form the tap came from: true here, false in
        // the compact list.
        if (actions_.onOpen) actions_.onOpen(id, true);
      }, body));
      first = false;
    }
  }
  column->addStretch(1);
  return body;
}

QWidget* ContactCustomerServicePage::buildDesktop() {
  const auto t = watch(translationsProvider);
  const auto& c = colorsOf(this);
  auto* page = new QWidget();
  page->setObjectName("contact_customer_service_desktop");
  auto* column = new QVBoxLayout(page);
  // The chat of a ticket, its neighbour, has these margins: both start at one x.
  column->setContentsMargins(8, 24, 24, 0);
  column->setSpacing(16);

  ui::ZorvaBreadcrumbParams bp;
  bp.items = {t->pages().ticket().helpCenter(), t->pages().desktopProfile().support()};
  // Only the first crumb leads anywhere. The second names this page, so a tap on it is ignored.
  bp.onItemTap = [this](int i) {
    if (i == 0 && actions_.onHelpCentre) actions_.onHelpCentre();
  };
  bp.onBack = actions_.onBack;
  auto* crumbs = new ui::ZorvaBreadcrumb(bp, page);
  crumbs->setObjectName("desktop_ticket_support_breadcrumb");
  column->addWidget(crumbs);

  auto* header = new QWidget(page);
  header->setFixedHeight(kDesktopHeaderHeight);
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(0, 0, 0, 0);
  auto* title = ticketLabel(t->pages().desktopProfile().support(), textOf(this).heading1, c.textPrimary, header);
  title->setObjectName("desktop_ticket_support_title");
  // The stretch gives the title all the free width and pushes the create button to the right edge.
  headerRow->addWidget(title, 1);
  QeltButtonParams cp;
  cp.text = t->pages().desktopProfile().contactSupport();
  cp.size = ButtonSize::medium;
  cp.onPressed = actions_.onCreate;
  cp.textStyle = textOf(this).subtitle.withColor(c.textInverse);
  auto* create = new QeltButton(cp, header);
  create->setObjectName("desktop_ticket_create_button");
  create->setAccessibleName(cp.text);
  headerRow->addWidget(create);
  column->addWidget(header);

  // The body comes first because it sets bodyCase_, which the next test reads. The names compared
  // there must match those set in desktopBody: a renamed case would silently lose its pull to
  // refresh.
  QWidget* body = desktopBody(bodyCase_);
  if (bodyCase_ == "list" || bodyCase_ == "empty" || bodyCase_ == "offline") {
    // The list, the empty and the offline states are pulled to refresh.
    ProviderContainer* container = &this->container();
    auto* area = new RefreshScrollView([container] { return refreshTickets(container); }, page, Clock::system(), 2.5);
    area->setObjectName(QStringLiteral("desktop_ticket_scrollable"));
    area->spinner()->setObjectName(QStringLiteral("desktop_ticket_refresh_indicator"));
    area->setContent(body);
    column->addWidget(area, 1);
  } else {
    // Loading, error and progress end up here and cannot be pulled.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName("desktop_ticket_body");
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the size of the viewport; otherwise it would keep its own size hint
    // and the rows would not span the width.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hides only the bar: content taller than the viewport can still be scrolled with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the body, which had no parent until now.
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
  }
  return page;
}

}  // namespace zorva
