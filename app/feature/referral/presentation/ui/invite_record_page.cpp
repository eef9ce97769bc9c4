/*
 * Shows the invitation records in one of two forms and swaps whole widgets as the state changes. A
 * build first lets showForm() settle the form; the desktop view then looks after itself, while the
 * mobile form keeps one snap view whose holder receives a new body for each state of the records.
 * Since the snap view takes its measurements on resize, every new body is followed by a forced
 * measuring. Pull to refresh and load-more go through the controllers, and the page follows their
 * providers by watching them.
 */
#include "feature/referral/presentation/ui/invite_record_page.h"

#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "component/empty/qelt_empty_state.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "component/spinner/rotating_spinner.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/referral/presentation/controller/referral_pagination_controller.h"
#include "feature/referral/presentation/ui/component/invite_list_tile.h"
#include "feature/referral/presentation/ui/referral_status.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Paging is reset before the reload begins, and the task ends only when the reload does, so
// whoever awaits it learns when the new records are settled.
QCoro::Task<> refreshRecords(ProviderContainer* c) {
  c->read(referralPaginationControllerProvider.notifier())->reset();
  co_await c->read(referralControllerProvider.notifier())->refresh();
}

// A divider indented as far as the row's content.
class RecordDivider : public QWidget {
 public:
  explicit RecordDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int inset = static_cast<int>(spacingOf(this).lg);
    p.fillRect(QRect(inset, 0, width() - 2 * inset, 1), colorsOf(this).border);
  }
};

// The snap view measures its children when it is resized.
void remeasure(QeltSnapScrollView* snap) {
  // Drops the cached size hints of the list and of its direct children; otherwise the measuring
  // below could still use the previous body's height.
  for (QLayout* l : {snap->list()->layout()}) l->invalidate();
  for (QWidget* w : snap->list()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->layout()) w->layout()->invalidate();
  // Old and new size are equal on purpose: Qt sends no resize event when the size stays the same,
  // so one is delivered by hand, and it is handled before this call returns.
  QResizeEvent resize(snap->size(), snap->size());
  QCoreApplication::sendEvent(snap, &resize);
}

}  // namespace

InviteRecordPage::InviteRecordPage(ProviderContainer& container, InviteRecordActions actions, QWidget* parent,
                                   Clock& clock)
    : ConsumerWidget(container, parent), actions_(std::move(actions)), clock_(&clock) {
  setObjectName("invite_record");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// Compares with the form last shown, so resizing within one form costs no rebuild.
void InviteRecordPage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  if (QeltWindowSizeClass::fromContext(this).isDesktopWidth() != desktop_) requestBuild();
}

// formShown_ is needed beside desktop_, which starts as false: without it the first mobile build
// would look as if its form were already there. The old form leaves the page at once but is
// deleted from the event loop, so any of its code still on the stack can finish.
void InviteRecordPage::showForm(bool desktop) {
  if (formShown_ && desktop == desktop_) return;
  desktop_ = desktop;
  formShown_ = true;
  if (form_) {
    form_->hide();
    form_->setParent(nullptr);
    form_->deleteLater();
  }
  // These plain pointers lead into the old form and are handed out by the accessors, so they are
  // cleared before its deferred deletion can leave them dangling.
  snap_ = nullptr;
  holder_ = nullptr;
  desktopView_ = nullptr;
  if (desktop) {
    DesktopInviteRecordActions a{actions_.onBack, actions_.onRailDestination, actions_.onProfile};
    desktopView_ = new DesktopInviteRecordView(container(), std::move(a), this, *clock_);
    form_ = desktopView_;
  } else {
    const auto t = container().read(translationsProvider);
    holder_ = new QWidget();
    holder_->setObjectName("invite_record.body");
    auto* l = new QVBoxLayout(holder_);
    l->setContentsMargins(0, 0, 0, 0);
    QeltSnapScrollViewParams sp;
    sp.title = t->pages().referral().recordPage().title();
    sp.children = {holder_};
    sp.onBack = [this] {
      if (actions_.onBack) actions_.onBack();
    };
    ProviderContainer* c = &container();
    // Captures the container and not the page, so a reload under way does not depend on the page;
    // the container has to outlive it.
    sp.onRefresh = [c] { return refreshRecords(c); };
    sp.onLoadMore = [this] { loadMore(); };
    snap_ = new QeltSnapScrollView(std::move(sp), this, *clock_);
    form_ = snap_;
  }
  layout()->addWidget(form_);
  form_->show();
}

void InviteRecordPage::loadMore() {
  const auto records = container().read(referralControllerProvider);
  // Still loading the first time: no page is asked for yet.
  if (records.isLoading() && !records.hasValue()) return;
  // A reload that still holds earlier records does not stop this, since only loading without a
  // value returns above.
  startTask("invite_record_page: container",
            container().read(referralPaginationControllerProvider.notifier())->loadMore());
}

// The order of the cases matters: an error is tested first and wins even over records still held,
// then a value, empty or not, and whatever remains is the first load. The providers are watched
// only in the mobile form, after the early return.
void InviteRecordPage::build() {
  showForm(QeltWindowSizeClass::fromContext(this).isDesktopWidth());
  if (desktop_) return;  // the desktop view watches its own providers
  const auto t = watch(translationsProvider);
  const auto records = watch(referralControllerProvider);
  const auto pagination = watch(referralPaginationControllerProvider);
  QWidget* next = nullptr;
  if (records.hasError()) {
    bodyCase_ = "error";
    ProviderContainer* c = &container();
    next = new QeltEmptyState(QeltEmptyState::noConnection([c] {
      startTask("invite_record_page: read", c->read(referralControllerProvider.notifier())->refresh());
    }));
  } else if (const auto* list = records.valueOrNull()) {
    if (list->empty()) {
      bodyCase_ = "empty";
      const auto& e = t->pages().referral().recordPage().empty();
      next = new QeltEmptyState({QStringLiteral("assets/animation/no_data.lottie"), e.title(), e.subtitle(),
                                 e.button(), actions_.onBack});
    } else {
      bodyCase_ = "list";
      next = buildReferralContent(*list, &pagination);
    }
  } else {
    bodyCase_ = "skeleton";
    next = buildSkeletonContent();
  }
  next->setObjectName(QStringLiteral("invite_record.") + bodyCase_);
  // Taking the parent away removes the old body from the holder's layout immediately, so the two
  // bodies are never measured together while the old one waits for deletion.
  if (body_) {
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  body_ = next;
  holder_->layout()->addWidget(next);
  // Shown now rather than on the next turn of the loop, so it is measured.
  next->show();
  remeasure(snap_);
  // Once more after the pending layout work of this turn.
  QTimer::singleShot(0, snap_, [snap = snap_] { remeasure(snap); });
}

// Serves both the real list and the skeleton. A null pagination, as the skeleton passes, means no
// loading row; otherwise the spinner follows the last divider while a further page loads. The
// translations are only read here because build() already watches them.
QWidget* InviteRecordPage::buildReferralContent(const std::vector<ReferralModel>& records,
                                                const ReferralPaginationState* pagination) {
  const auto t = container().read(translationsProvider);
  const auto& c = colorsOf(this);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addSpacing(static_cast<int>(spacingOf(this).sm));
  for (const ReferralModel& record : records) {
    const auto look = ReferralStatusLook::forRecord(record, *t, c);
    column->addWidget(new InviteListTile({record.referredEmail, look.text, look.foreground}, content));
    column->addWidget(new RecordDivider(content));
  }
  if (pagination && pagination->isLoadingMore) {
    auto* more = new RotatingSpinner(24, 24, std::nullopt, 2, true, content, *clock_);
    more->setObjectName("invite_record.loading_more");
    column->addSpacing(16);
    column->addWidget(more, 0, Qt::AlignHCenter);
    column->addSpacing(16);
  }
  column->addSpacing(80);
  return content;
}

// Runs kSkeletonRows made-up records through the list's own builder, so the loading state has the
// same row layout as the list that replaces it. The address only gives the text a plausible width.
QWidget* InviteRecordPage::buildSkeletonContent() {
  std::vector<ReferralModel> placeholders;
  for (int i = 0; i < kSkeletonRows; ++i) {
    ReferralModel r;
    r.id = i;
    r.referredEmail = QStringLiteral("friend@example.com");
    placeholders.push_back(r);
  }
  return new SkeletonEffect(buildReferralContent(placeholders, nullptr));
}

}  // namespace zorva
