/*
 * Lets the user redeem a referral code or go on without one; closing, skipping and a successful
 * redemption all end in openSuccess(). Three flags steer build(): complete_ gives the confirm
 * button its action, submitting_ locks the controls and shows the overlay, and submitted_ turns on
 * validation while typing. handleSubmitReferCode() validates and starts submit(), which reports
 * back to the form if it still exists.
 */
#include "feature/sign_up/presentation/view/refer_code_form.h"

#include <QApplication>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/form/main_enter_key.h"
#include "component/form/refer_code_form_field.h"
#include "component/form/text_controller.h"
#include "component/scaffold/cloud_cat_background.h"
#include "component/scaffold/form_column.h"
#include "component/scaffold/loading_overlay.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/qelt_scaffold.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "feature/referral/presentation/controller/referral_controller.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/white_footer.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"

namespace zorva {

ReferCodeForm::ReferCodeForm(ProviderContainer& container, Router& router,
                             std::optional<QString> referralCode, bool isNewUser, QWidget* parent,
                             Clock& clock)
    : ConsumerWidget(container, parent),
      router_(&router),
      isNewUser_(isNewUser),
      code_(new TextController({}, this)) {
  setObjectName("refer_code_form");
  // Trimmed before it is cut, so that leading spaces do not take the place of characters of the
  // code.
  if (referralCode && !referralCode->isEmpty())
    code_->setText(referralCode->trimmed().left(ReferCodeFormField::kLength));
  // Worked out by hand because the change signal is connected only below, after the prefilled text
  // is in place.
  complete_ = code_->text().trimmed().size() == ReferCodeFormField::kLength;
  connect(code_, &TextController::changed, this, [this] {
    // Rebuilds only when completeness flips: the character that completes the code causes one,
    // those before it do not.
    const bool now = code_->text().trimmed().size() == ReferCodeFormField::kLength;
    if (now != complete_) {
      complete_ = now;
      requestBuild();
    }
  });

  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& spacing = spacingOf(this);
  QeltIconButtonParams cp;
  cp.child = IconSpec{assets::svg::close, {20, 20}, colors.iconPrimary};
  cp.backgroundColor = Qt::transparent;
  // Gets no action here; build() sets it, since it depends on whether a request is running.
  close_ = new QeltIconButton(cp, nullptr, clock);
  close_->setObjectName("refer_code_form.close");
  QeltAppBarParams ap;
  ap.leading = close_;
  ap.backgroundColor = Qt::transparent;
  auto* body = new QWidget();
  auto* l = new QVBoxLayout(body);
  const int side = static_cast<int>(spacing.xl);
  l->setContentsMargins(side, 0, side, 0);
  l->setSpacing(0);
  l->addSpacing(static_cast<int>(spacing.xl));
  title_ = new AppText(QString(), text.heading2.withColor(colors.textPrimary), body);
  title_->setObjectName("refer_code_form.title");
  l->addWidget(title_);
  l->addSpacing(static_cast<int>(spacing.sm));
  hint_ = new AppText(QString(), text.body.withColor(colors.textTertiary), body);
  hint_->setObjectName("refer_code_form.hint");
  l->addWidget(hint_);
  l->addSpacing(static_cast<int>(spacing.xxl));
  ReferCodeFormFieldParams fp;
  fp.controller = code_;
  field_ = new ReferCodeFormField(fp, body, clock);
  field_->setObjectName("refer_code_form.field");
  // Enter is the field's either way; it submits only a complete code.
  new MainEnterKey(field_->input()->lineEdit(), [this] {
    // The key does not pass through the button, so it checks for itself that the code is complete
    // and that no request is under way.
    if (complete_ && !submitting_) handleSubmitReferCode();
    return true;
  });
  l->addWidget(field_);
  l->addStretch(1);
  // The buttons sit on a white footer the width of the page, over the
  // background's pictures.
  auto* footer = new WhiteFooter();
  footer->setObjectName("refer_code_form.footer");
  QeltButtonParams bp;
  bp.size = ButtonSize::large;
  bp.width = std::numeric_limits<double>::infinity();
  continue_ = new QeltButton(bp, footer, clock);
  continue_->setObjectName("refer_code_form.continue");
  footer->addRow(continue_);
  // The same parameters serve the second button, which differs only in its type.
  bp.type = ButtonType::outline;
  skip_ = new QeltButton(bp, footer, clock);
  skip_->setObjectName("refer_code_form.skip");
  footer->addRow(skip_);
  auto* page = new QWidget();
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(0);
  pl->addWidget(body, 1);
  pl->addWidget(footer);

  QeltScaffoldParams sp;
  sp.appBar = new QeltAppBar(ap, nullptr, clock);
  sp.insets = ui::ZorvaInsets{};
  sp.body = new FormColumn(page, side);
  sp.backgroundColor = Qt::transparent;
  // The overlay is the outermost layer, around the background, the scaffold and its app bar, so
  // loading applies to the page as a whole.
  overlay_ = new LoadingOverlay(false, new CloudCatBackground(new QeltScaffold(sp, nullptr, clock)), this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(overlay_);
  requestBuild();
}

// Carries the flags over to the widgets. It can run any number of times, as it only sets
// parameters on widgets the constructor made.
void ReferCodeForm::build() {
  const auto t = watch(translationsProvider);
  const auto& su = t->pages().signUp();
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  overlay_->setLoading(submitting_);
  // Follows submitting_, so the mark is lifted by the build after the request ends.
  setProperty(kRefusesPopProperty, submitting_);
  title_->setText(su.inputReferCode());
  hint_->setText(su.referCodeHint());

  QeltIconButtonParams cp = close_->params();
  cp.child.tint = submitting_ ? colors.textTertiary : colors.iconPrimary;
  // During a request the action is an empty function and the icon is dimmed to match.
  cp.onTap = submitting_ ? std::function<void()>() : std::function<void()>([this] { openSuccess(); });
  close_->setParams(cp);
  close_->setAccessibleName(toolkitButtonLabel(t->meta().locale, true));

  ReferCodeFormFieldParams fp;
  fp.controller = code_;
  fp.disabled = submitting_;
  // Stays off until the first attempt to submit, so a half-typed code is not reported as wrong
  // beforehand.
  fp.validateOnChange = submitted_;
  field_->setParams(fp);
  field_->input()->lineEdit()->setAccessibleName(su.referCode());

  QeltButtonParams bp = continue_->qeltParams();
  bp.text = su.confirm();
  // The filled button's own colours: white on the accent, the disabled grey
  // and tertiary text until the code is complete, so that it looks as
  // unavailable as it is.
  bp.textStyle = text.title;
  bp.isLoading = submitting_;
  bp.disabled = submitting_;
  // An incomplete code leaves the button without an action; disabled is kept for a running
  // request.
  bp.onPressed =
      complete_ ? std::function<void()>([this] { handleSubmitReferCode(); }) : std::function<void()>();
  continue_->setParams(bp);
  continue_->setAccessibleName(su.confirm());
  // Read afresh from the skip button, so that its outline type is kept and the confirm button's
  // loading state is not carried over.
  bp = skip_->qeltParams();
  bp.text = su.skip();
  bp.textStyle = text.title.withColor(colors.textPrimary);
  bp.disabled = submitting_;
  bp.onPressed = [this] { openSuccess(); };
  skip_->setParams(bp);
  skip_->setAccessibleName(su.skip());
}

// A press that reaches the form itself takes the focus from whichever of its descendants holds it;
// focus elsewhere in the application is left alone.
void ReferCodeForm::mousePressEvent(QMouseEvent* e) {
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  ConsumerWidget::mousePressEvent(e);
}

// Replaces this page rather than stacking on it, and passes on whether the user is new.
void ReferCodeForm::openSuccess() {
  SignUpSuccessRoute r;
  r.isNewUser = isNewUser_;
  startTask("refer_code_form: replace", r.replace(*router_));
}

// submitted_ is set even when validation fails, so that the field then checks each correction as
// it is typed. submitting_ is set before the task starts, which closes the way to a second
// request.
void ReferCodeForm::handleSubmitReferCode() {
  const bool valid = field_->validate();
  submitted_ = true;
  requestBuild();
  if (!valid) return;
  submitting_ = true;
  requestBuild();
  startTask("refer_code_form: submit",
            submit(QPointer<ReferCodeForm>(this), &container(), code_->text().trimmed()));
}

// Static, with the form held by a QPointer, because the form can be destroyed while the request
// runs. The code is passed by value, so later edits do not affect it.
QCoro::Task<> ReferCodeForm::submit(QPointer<ReferCodeForm> self, ProviderContainer* container,
                                    QString code) {
  auto controller = container->read(referralControllerProvider.notifier());
  const bool redeemed = co_await controller->createSignupReferral(std::move(code));
  // Has to come before any use of the form: the pointer is null once the form is gone.
  if (!self) co_return;
  // Cleared on success and failure alike. After a failure the page stays, with its controls usable
  // again for another try or a skip.
  self->submitting_ = false;
  self->requestBuild();
  if (redeemed) self->openSuccess();
}

}  // namespace zorva
