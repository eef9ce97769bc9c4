/*
 * Draws the invitation history as a table beside a navigation rail. The constructor builds the
 * rail and the refreshable list once; build() then makes a complete new body when the
 * translations, the referral records or the pagination change, and hands it to the list. A build
 * also copies the two pagination flags into members, because the scroll listener runs outside
 * build() and decides from them whether to ask for the next page. Taps on the rail and the
 * breadcrumb go out through the actions, which may be empty functions.
 */
#include "feature/referral/presentation/ui/desktop/desktop_invite_record_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "component/refresh/refresh_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_button.h"
#include "components/display/zorva_avatar.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "core/error/failure.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "feature/referral/presentation/ui/desktop/invitation_navigation_rail.h"
#include "feature/referral/presentation/ui/desktop/invitee_avatar.h"
#include "feature/referral/presentation/ui/referral_status.h"
#include "feature/referral/presentation/ui/referral_text.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Resets the pagination before the records are fetched again, so that the refresh does not run
// against the old paging state. The container comes in as a pointer, so it has to outlive the
// call.
QCoro::Task<> refreshHistory(ProviderContainer* c) {
  c->read(referralPaginationControllerProvider.notifier())->reset();
  co_await c->read(referralControllerProvider.notifier())->refresh();
}

// A row of the table: a divider under it.
class HistoryLine : public QWidget {
 public:
  explicit HistoryLine(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), ui::ZorvaSemanticThemeData::of(this).border);
  }
};

class StatusTag : public QLabel {
 public:
  StatusTag(const ReferralStatusLook& look, QWidget* parent) : QLabel(look.text, parent), look_(look) {
    setObjectName("desktop_invitation.status_tag");
    setTextFormat(Qt::PlainText);
    setFont(textOf(this).caption.font());
    setReferralTextColor(this, look.foreground);
    setContentsMargins(8, 2, 8, 2);
    setAccessibleName(look.text);
  }
  const ReferralStatusLook& look() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    {
      // The inner scope ends this painter before QLabel::paintEvent opens its own, as Qt allows
      // one active painter per widget. The box goes first so that the text lands on top of it.
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      QPainterPath box;
      box.addRoundedRect(QRectF(rect()), 4, 4);
      p.fillPath(box, look_.background);
    }
    QLabel::paintEvent(e);
  }

 private:
  ReferralStatusLook look_;
};

// The header and the records both go through here, so their columns line up: 640 for the invitee,
// a gap of 16, and the status from 656 to the right edge. Both cells may come without a parent,
// since adding them to the layout of line makes them its children.
QHBoxLayout* tableRow(QWidget* line, QWidget* invitee, QWidget* status, int top) {
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, top, 0, 12);
  row->setSpacing(DesktopInviteRecordView::kColumnGap);
  invitee->setFixedWidth(DesktopInviteRecordView::kInviteeColumnWidth);
  row->addWidget(invitee);
  row->addWidget(status, 1);
  return row;
}

QString asyncErrorTextOf(const AsyncError& e) { return ErrorValue(e.exception).text(); }

}  // namespace

DesktopInviteRecordView::DesktopInviteRecordView(ProviderContainer& container, DesktopInviteRecordActions actions,
                                                 QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), actions_(std::move(actions)) {
  setObjectName("desktop_invitation_history");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::ZorvaSemanticThemeData::of(this).surface);
  setPalette(pal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  InvitationNavigationRailParams rp;
  rp.onDestinationSelected = [this](int index) {
    if (actions_.onRailDestination) actions_.onRailDestination(index);
  };
  rp.onProfileSelected = [this] {
    if (actions_.onProfile) actions_.onProfile();
  };
  // The rail starts in the form that resizeEvent would choose: collapsed at a window width of
  // 1279, extended at 1280.
  rp.extended = QeltWindowSizeClass::fromContext(this).size.width() >= InvitationNavigationRail::kExtendedMinWidth;
  rail_ = makeInvitationNavigationRail(container, std::move(rp), this);
  row->addWidget(rail_);
  row->addSpacing(24);
  ProviderContainer* c = &container;
  // The refresh callback captures the container and not the view, so the coroutine needs nothing
  // from a widget that may go away meanwhile.
  list_ = new RefreshScrollView([c] { return refreshHistory(c); }, this, clock);
  list_->setObjectName("desktop_invitation_history.list");
  list_->spinner()->setObjectName("referral_refresh_indicator");
  row->addWidget(list_, 1);
  // The listener captures this. Its subscription is a member, and members are destroyed before the
  // QWidget base deletes list_, a child.
  scrolled_ = list_->engine().addNotificationListener(
      [this](const ScrollNotification& n) { maybeLoadMore(n.metrics.extentAfter()); });
  // Comes last because build() needs list_ to put the body in.
  requestBuild();
}

DesktopInviteRecordView::~DesktopInviteRecordView() = default;

void DesktopInviteRecordView::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  rail_->setExtended(QeltWindowSizeClass::fromContext(this).size.width() >= InvitationNavigationRail::kExtendedMinWidth);
}

void DesktopInviteRecordView::maybeLoadMore(double extentAfter) {
  // With 160 or more left below the visible part nothing happens; at 159 the next page is asked
  // for. The flags date from the last build, so several notifications can pass this check before a
  // rebuild sets isLoadingMore_.
  if (extentAfter >= kLoadMoreExtent || !hasMore_ || isLoadingMore_) return;
  // The controller ignores calls while a page loads.
  startTask("desktop_invite_record_view: container",
            container().read(referralPaginationControllerProvider.notifier())->loadMore());
}

void DesktopInviteRecordView::build() { list_->setContent(buildBody()); }

QWidget* DesktopInviteRecordView::buildBody() {
  // All three providers are watched up front, before the branches, so the view follows each of
  // them whichever body is shown.
  const auto t = watch(translationsProvider);
  const auto records = watch(referralControllerProvider);
  const auto pagination = watch(referralPaginationControllerProvider);
  hasMore_ = pagination.hasMore;
  isLoadingMore_ = pagination.isLoadingMore;
  const auto& d = t->pages().desktopInvitation();
  const auto& c = colorsOf(this);
  const auto& text = textOf(this);
  const auto& semantic = ui::ZorvaSemanticThemeData::of(this);

  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  // Inset as the invitation page it opens from.
  column->setContentsMargins(0, 24, 24, 32);
  column->setSpacing(0);

  // Heading: the breadcrumb back to the page that opened the history.
  ui::ZorvaBreadcrumbParams bp;
  bp.items = {d.title(), d.yourInvites()};
  bp.onItemTap = [this](int i) {
    // Item 0 is the invitation page; item 1 is this page itself, so a tap on it does nothing.
    if (i == 0 && actions_.onBack) actions_.onBack();
  };
  bp.onBack = [this] {
    if (actions_.onBack) actions_.onBack();
  };
  bp.semanticLabel = d.yourInvites();
  bp.backLabel = d.title();
  bp.textStyle = text.caption;
  auto* crumbs = new ui::ZorvaBreadcrumb(bp, body);
  crumbs->setObjectName("desktop_invitation_history.breadcrumb");
  column->addWidget(crumbs, 0, Qt::AlignLeft);
  column->addSpacing(12);
  column->addWidget(referralText(d.yourInvites(), text.heading1, c.textPrimary, body,
                                 "desktop_invitation_history.title"));
  column->addSpacing(24);

  auto* header = new HistoryLine(body);
  header->setObjectName("desktop_invitation_history.table_header");
  tableRow(header, referralText(d.invitee(), text.subtitle, semantic.textSecondary),
           referralText(d.status(), text.subtitle, semantic.textSecondary), 0);
  column->addWidget(header);

  // The error is asked for first, so a state that holds both an error and earlier records shows
  // the error. What has neither counts as loading.
  if (const auto* error = records.errorOrNull()) {
    bodyCase_ = "error";
    auto* box = new QWidget(body);
    box->setObjectName("desktop_invitation_history.error");
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 64, 0, 64);
    l->setSpacing(16);
    auto* message = referralText(asyncErrorTextOf(*error), text.body, semantic.textSecondary, box,
                                 "desktop_invitation_history.error_text");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    l->addWidget(message);
    ui::ZorvaButtonParams rp;
    rp.label = t->pages().common().noConnection().refresh();
    rp.size = ui::ZorvaButtonSize::medium;
    ProviderContainer* cont = &container();
    rp.onPressed = [cont] {
      startTask("desktop_invite_record_view: read",
                cont->read(referralControllerProvider.notifier())->refresh());
    };
    auto* retry = new ui::ZorvaButton(rp, box);
    retry->setObjectName("desktop_invitation_history.refresh_button");
    l->addWidget(retry, 0, Qt::AlignHCenter);
    column->addWidget(box);
  } else if (const auto* list = records.valueOrNull()) {
    if (list->empty()) {
      bodyCase_ = "empty";
      const auto& e = t->pages().referral().recordPage().empty();
      auto* box = new QWidget(body);
      box->setObjectName("desktop_invitation_history.empty");
      auto* l = new QVBoxLayout(box);
      l->setContentsMargins(0, 80, 0, 80);
      l->setSpacing(8);
      auto* title = referralText(e.title(), text.label, c.textPrimary, box);
      title->setAlignment(Qt::AlignCenter);
      l->addWidget(title);
      auto* hint = referralText(e.subtitle(), text.body, semantic.textTertiary, box);
      hint->setAlignment(Qt::AlignCenter);
      l->addWidget(hint);
      column->addWidget(box);
    } else {
      bodyCase_ = "rows";
      bool first = true;
      for (const ReferralModel& record : *list) {
        auto* line = new HistoryLine(body);
        line->setObjectName("desktop_invitation_history.row");
        auto* invitee = new QWidget();
        auto* cell = new QHBoxLayout(invitee);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(12);
        ui::ZorvaAvatarParams ap;
        ap.size = ui::ZorvaAvatarSize::large;
        ap.diameter = 36;
        auto* avatar = new ui::ZorvaAvatar(ap, invitee);
        avatar->setObjectName("desktop_invitation_history.avatar");
        bindInviteeAvatar(avatar, container(), record.avatarPath);
        cell->addWidget(avatar);
        auto* email = new QLabel(invitee);
        email->setTextFormat(Qt::PlainText);
        email->setObjectName("desktop_invitation_history.email");
        email->setFont(text.body.font());
        setReferralTextColor(email, c.textPrimary);
        // Only the result of obscureText goes into the label and the accessible name, not the
        // address as it came.
        const QString masked = obscureText(record.referredEmail, ObscureType::email);
        // Cut by hand, as a QLabel does not elide its text: 640 less the avatar's 36 and the gap
        // of 12 leaves 592. The accessible name below keeps the masked text uncut.
        email->setText(QFontMetrics(email->font())
                           .elidedText(masked, Qt::ElideRight, kInviteeColumnWidth - 36 - 12));
        email->setAccessibleName(masked);
        cell->addWidget(email, 1);
        auto* status = new QWidget();
        auto* statusRow = new QHBoxLayout(status);
        statusRow->setContentsMargins(0, 0, 0, 0);
        statusRow->addWidget(new StatusTag(ReferralStatusLook::forDesktopRecord(record, *t), status));
        // The stretch takes the spare width of the status column, so the tag keeps its natural
        // width instead of filling the column.
        statusRow->addStretch(1);
        // The first row has 20 above it to stand off from the header; the later ones have 12, the
        // same as below, which centres their cells between the dividers.
        tableRow(line, invitee, status, first ? 20 : 12);
        column->addWidget(line);
        first = false;
      }
    }
  } else {
    bodyCase_ = "loading";
    auto* box = new QWidget(body);
    box->setObjectName("desktop_invitation_history.loading");
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 64, 0, 64);
    l->addWidget(new RotatingSpinner(32, 32, std::nullopt, 3, true, box), 0, Qt::AlignHCenter);
    column->addWidget(box);
  }
  if (isLoadingMore_) {
    auto* more = new RotatingSpinner(20, 20, std::nullopt, 2, true, body);
    more->setObjectName("desktop_invitation_history.loading_more");
    column->addSpacing(16);
    column->addWidget(more, 0, Qt::AlignHCenter);
  }
  // Takes up the height left over when the content is shorter than the list, keeping the rest at
  // the top.
  column->addStretch(1);
  return body;
}

}  // namespace zorva
