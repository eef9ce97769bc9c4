/*
 * Shows the details of one order. Each build puts up a skeleton made from a sample order and
 * starts a lookup through the transaction controller; the answer then replaces the skeleton with
 * the detail or with an empty body. showForm swaps the whole scroll view for each of these cases,
 * and buildDetail lays out the rows for both the skeleton and the real order. A counter ties each
 * answer to the build that asked for it, so late answers are dropped.
 */
#include "feature/transaction/presentation/subscription_record_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/scaffold/route_pop.h"
#include "component/skeleton/skeleton_effect.h"
#include "component/snap/qelt_snap_scroll_view.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/utils.h"
#include "feature/transaction/presentation/transaction_controller.h"
#include "feature/transaction/presentation/transaction_display.h"
#include "feature/transaction/presentation/transaction_list_item.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Works on the container rather than the page, so it can finish after the page is closed. The
// handle is taken before the await because the container may go meanwhile; c must not be used
// again until isGone has been checked.
QCoro::Task<> refreshWithToast(ProviderContainer* c) {
  const ContainerHandle handle = c->handle();
  const auto result = co_await c->read(transactionControllerProvider.notifier())->refresh();
  if (result.isError() && !handle.isGone()) showFailureToast(result.failure(), *c->read(translationsProvider));
}

QLabel* recordLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent);
}

// A horizontal line one pixel high. The colour is looked up at each paint, so a repaint picks up
// the current theme.
class RecordRule : public QWidget {
 public:
  explicit RecordRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colorsOf(this).border); }
};

// Label on the left, value on the right.
QWidget* recordRow(const QString& label, const QString& value, const QString& key, bool emphasised,
                   double verticalGap, QWidget* parent) {
  const auto& colors = colorsOf(parent);
  const auto& text = textOf(parent);
  auto* row = new QWidget(parent);
  row->setObjectName(key);
  auto* l = new QHBoxLayout(row);
  // The gap is applied above and below the row, with any fraction cut off, so two neighbouring
  // rows with a gap of 8 stand 16 apart.
  l->setContentsMargins(0, static_cast<int>(verticalGap), 0, static_cast<int>(verticalGap));
  l->setSpacing(static_cast<int>(spacingOf(parent).lg));
  l->addWidget(recordLabel(label, text.body, colors.textTertiary, row), 0, Qt::AlignVCenter);
  auto* v = recordLabel(value, emphasised ? text.heading3 : text.body, colors.textPrimary, row);
  // The value label can be found by the row's key plus a suffix, for example
  // subscription_record.total.value.
  v->setObjectName(key + ".value");
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Long values wrap inside the remaining width, which the stretch of 1 below gives to this label.
  v->setWordWrap(true);
  l->addWidget(v, 1);
  row->setAccessibleName(label + " " + value);
  return row;
}

}  // namespace

SubscriptionRecordPage::SubscriptionRecordPage(ProviderContainer& container, std::int64_t transactionId,
                                               QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), clock_(&clock), transactionId_(transactionId) {
  setObjectName("subscription_record");
  // Without this the window colour set in the palette below would not be painted.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colorsOf(this).white);
  setPalette(p);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Comes last because building adds the scroll view to the layout created just above.
  requestBuild();
}

void SubscriptionRecordPage::build() {
  watch(translationsProvider);
  // Numbers this build's lookup. If a first build takes 1 and a second takes 2 before the first
  // answer arrives, that answer finds 2 in lookup_ and is discarded.
  const int lookup = ++lookup_;
  // A sample order that gives the skeleton realistic row sizes. It may be a local, as showForm
  // reads it while building and does not keep the pointer.
  TransactionModel made;
  made.membershipTypeName = MembershipTypeName::proM1;
  made.priceCents = 999;
  made.isFirstPayment = true;
  made.createdAt = QDateTime::currentDateTime();
  showForm("skeleton", &made);
  auto controller = container().read(transactionControllerProvider.notifier());
  // The coroutine lambda captures nothing and takes all it needs as parameters. Parameters are
  // copied into the coroutine's frame, while captures would vanish with the temporary lambda at
  // the first suspension. The QPointer turns null if the page is deleted during the wait.
  startTask("subscription_record_page: lookup",
            [](QPointer<SubscriptionRecordPage> self, std::shared_ptr<TransactionController> controller,
               std::int64_t id, int lookup, ContainerHandle container) -> QCoro::Task<> {
              const auto result = co_await controller->getTransactionById(id);
              // A later build started its own lookup; or the container the page reads
              // went while the answer was on its way.
              if (!self || self->lookup_ != lookup || container.isGone()) co_return;
              if (result.isError())
                self->showForm("failed", nullptr);
              else {
                // Held in a local so that the pointer passed on stays valid for the whole showForm
                // call.
                const auto found = result.valueOrNull();
                self->showForm("detail", &*found);
              }
            }(this, std::move(controller), transactionId_, lookup, container().handle()));
}

// The transaction may be null for the failed case only; the other two cases dereference it.
void SubscriptionRecordPage::showForm(const QString& bodyCase, const TransactionModel* transaction) {
  bodyCase_ = bodyCase;
  const auto t = container().read(translationsProvider);
  QeltSnapScrollViewParams sp;
  sp.title = t->pages().membershipTransaction().detail().title();
  sp.onBack = [this] { popCurrentRoute(this); };
  // The skeleton offers no pull to refresh; the detail and the failed page both do.
  if (bodyCase != "skeleton") {
    ProviderContainer* c = &container();
    sp.onRefresh = [c] { return refreshWithToast(c); };
  }
  QWidget* body = nullptr;
  if (bodyCase == "skeleton")
    body = new SkeletonEffect(buildDetail(*transaction));
  else if (bodyCase == "detail")
    body = buildDetail(*transaction);
  else
    body = new QWidget();
  body->setObjectName(QStringLiteral("subscription_record.") + bodyCase);
  sp.children = {body};
  auto* next = new QeltSnapScrollView(std::move(sp), this, *clock_);
  // Null on the first call. Taking the old view out of its parent also takes it out of the layout,
  // and deleteLater keeps it alive until control is back in the event loop, in case one of its own
  // handlers is still running.
  if (snap_) {
    snap_->hide();
    snap_->setParent(nullptr);
    snap_->deleteLater();
  }
  snap_ = next;
  layout()->addWidget(next);
  next->show();
}

QWidget* SubscriptionRecordPage::buildDetail(const TransactionModel& tx) {
  const auto t = container().read(translationsProvider);
  const auto& d = t->pages().membershipTransaction().detail();
  const auto& colors = colorsOf(this);
  const auto& sp = spacingOf(this);
  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(static_cast<int>(sp.xl), static_cast<int>(sp.lg), static_cast<int>(sp.xl),
                             static_cast<int>(sp.xl));
  column->setSpacing(0);
  // Every order reads as paid, a refunded one too.
  auto* badge = transactionStatusBadge(t->pages().membershipTransaction().status().success(), content);
  badge->setObjectName("subscription_record.status");
  column->addWidget(badge, 0, Qt::AlignLeft);
  column->addSpacing(static_cast<int>(sp.lg));
  const auto [category, purchaseType] = categoryDisplay(tx, *t);
  column->addWidget(recordRow(d.category(), category, "subscription_record.category", false, 0, content));
  column->addSpacing(static_cast<int>(sp.sm));
  column->addWidget(recordRow(d.purchaseType(), purchaseType, "subscription_record.purchase_type", false, 0, content));
  column->addSpacing(static_cast<int>(sp.sm));
  column->addWidget(recordRow(d.total(), toDollarDisplay(tx.priceCents), "subscription_record.total", true, 0, content));
  column->addSpacing(static_cast<int>(sp.lg));
  column->addWidget(new RecordRule(content));
  // Turns the enum's name into a label by raising its first letter, so stripe becomes Stripe. An
  // empty name is passed through as it is.
  const QString provider = enumName(tx.paymentProvider);
  const QString method = provider.isEmpty() ? provider : provider.left(1).toUpper() + provider.mid(1);
  column->addWidget(recordRow(d.transactionId(), QString::number(tx.id), "subscription_record.order_id", false,
                              sp.sm, content));
  column->addWidget(recordRow(d.paymentMethod(), method, "subscription_record.payment_method", false, sp.sm, content));
  column->addWidget(recordRow(d.paymentTime(), DateTimeFormatter::format(tx.createdAt, std::nullopt, true),
                              "subscription_record.payment_time", false, sp.sm, content));
  // The note appears only when there is a hint for this order; otherwise neither the label nor its
  // spacing is added.
  if (const auto hint = upgradeFromToHint(tx, *t)) {
    column->addSpacing(static_cast<int>(sp.sm));
    auto* note = recordLabel(*hint, textOf(this).body, colors.textTertiary, content);
    note->setObjectName("subscription_record.upgrade_note");
    note->setWordWrap(true);
    column->addWidget(note);
  }
  // Takes up the spare height, so the rows stay together at the top.
  column->addStretch(1);
  return content;
}

}  // namespace zorva
