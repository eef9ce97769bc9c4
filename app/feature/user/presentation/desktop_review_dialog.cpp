/*
 * Asks the user for a review and acts on the answer once the dialog has closed. Every button, and
 * the modal's close button, ends in finish(), which pops the route with the chosen action as an
 * int or with an invalid QVariant for no choice. showDesktopReviewDialog() awaits that value and
 * then opens the store listing or pushes the ticket page.
 */
#include "feature/user/presentation/desktop_review_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button/zorva_button.h"
#include "components/modal/zorva_dialog.h"
#include "components/modal/zorva_modal.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/router/router_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/util/uri_utils.h"
#include "feature/user/presentation/account_dialog.h"
#include "gen/translations.h"

namespace zorva {

namespace {

ui::ZorvaButton* reviewButton(const QString& label, bool filled, double width, std::function<void()> onPressed) {
  ui::ZorvaButtonParams p;
  p.label = label;
  p.variant = filled ? ui::ZorvaButtonVariant::filled : ui::ZorvaButtonVariant::outlined;
  p.size = ui::ZorvaButtonSize::large;
  p.minWidth = width;
  p.onPressed = std::move(onPressed);
  auto* b = new ui::ZorvaButton(p);
  b->setAccessibleName(label);
  return b;
}

}  // namespace

DesktopReviewDialog::DesktopReviewDialog(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName("desktop_review_dialog");
  // The texts are read once here, not watched, so an open dialog keeps the language it was built
  // with.
  const auto t = container.read(translationsProvider);
  const auto& rd = t->pages().reviewDialog();
  auto* text = new QLabel(rd.content());
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setFont(textOf(this).body.font());
  auto* later = reviewButton(rd.later(), false, 88, [this] { finish(std::nullopt); });
  later->setObjectName("desktop_review_dialog.later");
  // The modal takes one widget as its primary action, so the feedback and rate buttons share a row
  // in this holder.
  auto* actions = new QWidget();
  auto* h = new QHBoxLayout(actions);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(12);
  auto* feedback = reviewButton(rd.feedback(), false, 144, [this] { finish(DesktopReviewAction::feedback); });
  feedback->setObjectName("desktop_review_dialog.feedback");
  auto* rate = reviewButton(rd.satisfied(), true, 88, [this] { finish(DesktopReviewAction::rate); });
  rate->setObjectName("desktop_review_dialog.rate");
  h->addWidget(feedback);
  h->addWidget(rate);
  ui::ZorvaModalParams mp;
  mp.title = rd.title();
  mp.content = text;
  mp.leadingAction = later;
  mp.primaryAction = actions;
  mp.onClose = [this] { finish(std::nullopt); };
  mp.size = ui::ZorvaModalSize::small;
  mp.height = 268;
  mp.titleSpacing = 16;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ui::ZorvaModal(std::move(mp)));
}

void DesktopReviewDialog::finish(std::optional<DesktopReviewAction> action) {
  auto* route = ui::ZorvaDialogRoute::of(this);
  // A route that has already been popped is left alone, so a second press cannot pop it again or
  // change the answer.
  if (!route || route->isPopped()) return;
  route->pop(action ? QVariant(static_cast<int>(*action)) : QVariant());
}

QCoro::Task<> showDesktopReviewDialog(QWidget* context, ProviderContainer& container) {
  // The caller may be destroyed while the dialog is open, and the QPointer shows that after the
  // await. The container is held by reference and used after it too, so it must outlive this task.
  QPointer<QWidget> caller(context);
  AccountDialogOptions o;
  o.barrierCloses = true;
  const QVariant value = co_await showAccountDialog(
      context, [&container](ui::ZorvaDialogRoute*) { return new DesktopReviewDialog(container); }, std::move(o));
  // Validity is tested before toInt(), because an invalid QVariant also converts to 0 and could be
  // taken for an action.
  if (!caller || !value.isValid()) co_return;
  if (value.toInt() == static_cast<int>(DesktopReviewAction::rate)) {
    co_await openReviewStoreListing();
    co_return;
  }
  // What remains is the feedback choice: a ticket with the feedback category already set, marked
  // as coming from the review. Without a router it ends quietly.
  auto router = container.read(routerProvider);
  if (!router) co_return;
  CreateTicketRoute route;
  route.initialType = container.read(translationsProvider)->pages().ticket().categories().feedback();
  route.referenceType = CreateTicketReferenceType::fromReview;
  co_await router->push(route.location());
}

}  // namespace zorva
