/*
 * Runs the e-mail sign-in page as a loop: input calls the sign-up controller, and its state comes
 * back twice, through the watch in build() and through the listener in stateChanged(). build()
 * picks the layout by width, tears the old one down when the choice flips, and otherwise pushes
 * fresh params into the widgets it has. The listener handles what must happen once per transition,
 * namely the verifying sheet and the navigation after success. Navigation can end the page, so the
 * work around it runs on copies of the container and router pointers.
 */
#include "feature/sign_up/presentation/view/sign_up.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/form/email_form_field.h"
#include "component/form/main_enter_key.h"
#include "component/form/text_controller.h"
#include "component/scaffold/cloud_cat_background.h"
#include "component/scaffold/loading_overlay.h"
#include "component/scaffold/qelt_app_bar.h"
#include "component/scaffold/qelt_scaffold.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "core/util/utils.h"
#include "feature/localization/presentation/language_settings_controller.h"
#include "feature/lucky_wheel/presentation/controller/check_in_history_controller.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/sign_up/presentation/view/desktop_sign_up_view.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/white_footer.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/router/router.h"
#include "platform/state/async_providers.h"

namespace zorva {

namespace {

// The presentation logger of the page, named after its type.
const Logger& pageLog() {
  // A function-local static, so the name is demangled once, on the first call.
  static const Logger log(demangledTypeName(typeid(SignUp)));
  return log;
}

// Looks the notifier up at the time of the call, so a callback needs to hold nothing but the
// container pointer.
std::shared_ptr<SignUpController> controllerOf(ProviderContainer& c) {
  return c.read(signUpControllerProvider.notifier());
}

}  // namespace

// The text controller is a child of the page and not of a layout, which is why the typed address
// outlives clearLayout().
SignUp::SignUp(ProviderContainer& container, Router& router, std::optional<QString> referralCode,
               QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent),
      router_(&router),
      referralCode_(std::move(referralCode)),
      clock_(&clock),
      email_(new TextController(QString(), this)) {
  setObjectName("sign_up");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  // Seeded before listening, so the first notification is compared with the state the page opened
  // on. Against a default state, a flag that was already set would look like a new transition.
  last_ = container.read(signUpControllerProvider);
  listen(signUpControllerProvider, [this](const auto&, const auto& next) { stateChanged(next); });
  requestBuild();
}

SignUp::~SignUp() = default;

bool SignUp::usesDesktopLayout() const { return QeltWindowSizeClass::fromContext(this).isDesktopWidth(); }

void SignUp::clearLayout() {
  // The delete goes through content_ alone; the others point into the layout it held and are
  // cleared so that no handler reaches a dead widget. narrowStage_ must be reset with them, or the
  // next narrow build would take its step for built and update null pointers.
  delete content_;
  content_ = nullptr;
  desktopOverlay_ = nullptr;
  desktop_ = nullptr;
  narrowOverlay_ = nullptr;
  back_ = nullptr;
  narrowBody_ = nullptr;
  narrowStep_ = nullptr;
  narrowTitle_ = nullptr;
  narrowDescription_ = nullptr;
  narrowEmail_ = nullptr;
  next_ = nullptr;
  codeForm_ = nullptr;
  narrowStage_.reset();
}

void SignUp::build() {
  const SignUpState s = watch(signUpControllerProvider);
  // Watched for the dependency alone. The layout builders use a plain read, so without this line a
  // language change would not bring the page back here.
  watch(translationsProvider);
  const bool desktop = usesDesktopLayout();
  // builtDesktop_ is empty before the first build, so that build enters here as well;
  // clearLayout() then deletes a null pointer, which does nothing.
  if (!builtDesktop_ || *builtDesktop_ != desktop) {
    // A new layout over the same page state: the e-mail text, the stage and
    // the flags stay.
    clearLayout();
    builtDesktop_ = desktop;
  }
  if (desktop)
    buildDesktop(s);
  else
    buildNarrow(s);
  // True while the address or the code is being submitted, in both layouts. The narrow back button
  // goes dead on the same two flags.
  setProperty(kRefusesPopProperty, s.isSubmittingEmail || s.isSubmittingPinCode);
}

void SignUp::buildDesktop(const SignUpState& s) {
  ProviderContainer* c = &container();
  Router* r = router_;
  // Filled anew at each build. Callbacks that use page state capture this, while those that need
  // just the router or the container capture that pointer.
  DesktopSignUpViewParams p;
  p.state = s;
  p.emailController = email_;
  p.hasSubmitted = hasSubmitted_;
  p.onSubmitEmail = [this] { handleSendEmail(); };
  p.onPinCodeCompleted = [this](const QString& code) { onPinCodeCompleted(code); };
  p.onClose = [this] { closeSignIn(); };
  p.onBackToEmail = [c] { controllerOf(*c)->showEmailStep(); };
  p.openTerms = [r] { startTask("sign_up: TermsOfServiceRoute{}.push(*r)", TermsOfServiceRoute{}.push(*r)); };
  p.openPrivacy = [r] { startTask("sign_up: PrivacyPolicyRoute{}.push(*r)", PrivacyPolicyRoute{}.push(*r)); };
  if (!content_) {
    desktop_ = new DesktopSignUpView(container(), std::move(p), nullptr, *clock_);
    const QString message = container().read(translationsProvider)->pages().signUp().verifying();
    // This overlay follows the code check alone. While the e-mail is being sent the view stays
    // uncovered and learns of it through p.state; the narrow overlay covers both cases.
    desktopOverlay_ = new DesktopLoadingOverlay(s.isSubmittingPinCode, message, desktop_, this);
    desktopOverlay_->setObjectName("sign_up.desktop_overlay");
    content_ = desktopOverlay_;
    layout()->addWidget(content_);
    content_->show();
  } else {
    desktop_->setParams(std::move(p));
    desktopOverlay_->setLoading(s.isSubmittingPinCode);
  }
}

void SignUp::buildNarrow(const SignUpState& s) {
  const bool busy = s.isSubmittingEmail || s.isSubmittingPinCode;
  const auto& colors = colorsOf(this);
  if (!content_) {
    QeltIconButtonParams bp;
    bp.child = IconSpec{assets::svg::back, {18, 18}, colors.iconPrimary};
    bp.backgroundColor = Qt::transparent;
    back_ = new QeltIconButton(bp, nullptr, *clock_);
    back_->setObjectName("sign_up.back");
    QeltAppBarParams ap;
    ap.leading = back_;
    ap.backgroundColor = Qt::transparent;
    auto* bar = new QeltAppBar(ap, nullptr, *clock_);
    // The narrow layout is put together from the inside out: body, scaffold, background, overlay.
    // Each is handed to the next one, and the overlay alone gets the page as its parent.
    narrowBody_ = new QWidget();
    narrowBody_->setObjectName("sign_up.body");
    auto* bl = new QVBoxLayout(narrowBody_);
    bl->setContentsMargins(0, 0, 0, 0);
    QeltScaffoldParams sp;
    sp.appBar = bar;
    // Edge to edge: the steps keep the side margins themselves, so that the
    // e-mail step's white footer spans the page.
    sp.insets = ui::ZorvaInsets{};
    sp.body = narrowBody_;
    sp.backgroundColor = Qt::transparent;
    auto* scaffold = new QeltScaffold(sp, nullptr, *clock_);
    auto* background = new CloudCatBackground(scaffold);
    narrowOverlay_ = new LoadingOverlay(busy, background, this);
    narrowOverlay_->setObjectName("sign_up.narrow_overlay");
    content_ = narrowOverlay_;
    layout()->addWidget(content_);
    content_->show();
  }
  narrowOverlay_->setLoading(busy);
  // Starts from the button's current params, so the icon and background set at creation stay and
  // just the state-dependent parts change. An empty onTap while busy turns the button off.
  QeltIconButtonParams bp = back_->params();
  bp.child.tint = busy ? colors.textTertiary : colors.iconPrimary;
  bp.onTap = busy ? std::function<void()>() : std::function<void()>([this] { closeSignIn(); });
  back_->setParams(bp);
  back_->setAccessibleName(toolkitButtonLabel(container().read(translationsProvider)->meta().locale, false));
  buildNarrowStep(s);
}

void SignUp::buildNarrowStep(const SignUpState& s) {
  const auto t = container().read(translationsProvider);
  const auto& su = t->pages().signUp();
  const auto& colors = colorsOf(this);
  const auto& text = textOf(this);
  const auto& spacing = spacingOf(this);
  const bool busy = s.isSubmittingEmail || s.isSubmittingPinCode;
  const bool emailStep = s.stage == SignUpStage::sendEmail;
  ProviderContainer* c = &container();
  // The step is remade when the stage crosses between sendEmail and anything else; otherwise its
  // widgets stay, and with them the cursor and focus. Going from sendEmail to verifyEmail compares
  // true with false and rebuilds. A build caused by isSubmittingEmail alone compares true with
  // true and falls through to the update below.
  if (!narrowStage_ || (*narrowStage_ == SignUpStage::sendEmail) != emailStep) {
    // Takes the title, field, button or code form along as descendants, so their pointers are
    // cleared right after. On the first pass it deletes null.
    delete narrowStep_;
    narrowTitle_ = nullptr;
    narrowDescription_ = nullptr;
    narrowEmail_ = nullptr;
    next_ = nullptr;
    codeForm_ = nullptr;
    narrowStage_ = s.stage;
    const int side = static_cast<int>(spacing.xl);
    if (emailStep) {
      narrowStep_ = new QWidget(narrowBody_);
      auto* page = new QVBoxLayout(narrowStep_);
      page->setContentsMargins(0, 0, 0, 0);
      page->setSpacing(0);
      auto* form = new QWidget(narrowStep_);
      auto* l = new QVBoxLayout(form);
      l->setContentsMargins(side, 0, side, 0);
      l->setSpacing(0);
      l->addSpacing(static_cast<int>(spacing.xl));
      narrowTitle_ = new AppText(QString(), text.heading2.withColor(colors.textPrimary), narrowStep_);
      narrowTitle_->setObjectName("sign_up.title");
      l->addWidget(narrowTitle_);
      l->addSpacing(static_cast<int>(spacing.sm));
      narrowDescription_ = new AppText(QString(), text.body.withColor(colors.textTertiary), narrowStep_);
      narrowDescription_->setObjectName("sign_up.description");
      l->addWidget(narrowDescription_);
      l->addSpacing(static_cast<int>(spacing.xxl));
      // Just enough to construct the field. The update at the end of this method runs in the same
      // call and sets the full params.
      EmailFormFieldParams ep;
      ep.controller = email_;
      ep.setButtonDisabled = [c](bool off) { controllerOf(*c)->setButtonDisabled(off); };
      narrowEmail_ = new EmailFormField(ep, narrowStep_, *clock_);
      narrowEmail_->setObjectName("sign_up.email");
      // Enter sends even while "Next" is off.
      new MainEnterKey(narrowEmail_->input()->lineEdit(), [this] {
        handleSendEmail();
        return true;
      });
      l->addWidget(narrowEmail_);
      l->addStretch(1);
      page->addWidget(form, 1);
      auto* footer = new WhiteFooter(narrowStep_);
      footer->setObjectName("sign_up.footer");
      QeltButtonParams np;
      np.size = ButtonSize::large;
      np.width = std::numeric_limits<double>::infinity();
      next_ = new QeltButton(np, footer, *clock_);
      next_->setObjectName("sign_up.next");
      footer->addRow(next_);
      page->addWidget(footer);
    } else {
      narrowStep_ = new QWidget(narrowBody_);
      auto* l = new QVBoxLayout(narrowStep_);
      // This step has no footer, so the bottom padding goes on its own layout.
      l->setContentsMargins(side, 0, side, static_cast<int>(getPaddingBottom(this)));
      l->setSpacing(0);
      EmailValidateFormParams fp;
      fp.onCompleted = [this](const QString& code) { onPinCodeCompleted(code); };
      // Taken from the stored form and not from the field, so it is the trimmed address that
      // handleSendEmail() saved. It is fixed when the form is made; going back and sending another
      // address makes a new form.
      fp.email = s.signUpForm.value(QStringLiteral("email"));
      codeForm_ = new EmailValidateForm(container(), std::move(fp), narrowStep_, *clock_);
      codeForm_->setObjectName("sign_up.code_form");
      l->addWidget(codeForm_);
    }
    narrowBody_->layout()->addWidget(narrowStep_);
    narrowStep_->show();
  }
  // Only the e-mail step is refreshed here. The code form was given the container when it was made
  // and gets no params from later builds.
  if (emailStep) {
    narrowTitle_->setText(su.inputEmailToSignUp());
    narrowDescription_->setText(su.inputEmailToSignUpDesc());
    EmailFormFieldParams ep;
    ep.controller = email_;
    ep.disabled = busy;
    // Checking while typing starts with the first attempt to send: handleSendEmail() sets the flag
    // and nothing in this class clears it.
    ep.validateOnChange = hasSubmitted_;
    ep.onValidChanged = [c](bool valid) {
      // Only the flag, never the address.
      pageLog().debug(QStringLiteral("isValid: ") + (valid ? "true" : "false"));
      controllerOf(*c)->setEmailValid(valid);
    };
    ep.setButtonDisabled = [c](bool off) { controllerOf(*c)->setButtonDisabled(off); };
    narrowEmail_->setParams(ep);
    narrowEmail_->input()->lineEdit()->setAccessibleName(su.email());
    QeltButtonParams np = next_->qeltParams();
    np.text = su.nextStep();
    np.isLoading = busy;
    np.onPressed = s.isButtonDisabled ? std::function<void()>() : std::function<void()>([this] {
      // Drops the focus before validation, so a press on the button loses the cursor even if the
      // address is rejected. Enter skips this line and keeps the cursor in the field on failure.
      if (QWidget* f = focusWidget()) f->clearFocus();
      handleSendEmail();
    });
    next_->setParams(np);
    next_->setAccessibleName(su.nextStep());
  }
}

void SignUp::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  // Asks for a build only when the layout choice flips. With the limit at 960, going from 1200 to
  // 1000 changes nothing, while 1000 to 900 switches to narrow. Before the first build there is
  // nothing to compare, and the constructor has already requested one.
  if (builtDesktop_ && *builtDesktop_ != usesDesktopLayout()) requestBuild();
}

void SignUp::showEvent(QShowEvent* e) {
  ConsumerWidget::showEvent(e);
  if (builtDesktop_ && *builtDesktop_ != usesDesktopLayout()) requestBuild();
}

void SignUp::mousePressEvent(QMouseEvent* e) {
  // A tap outside a control takes the keyboard focus away.
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  ConsumerWidget::mousePressEvent(e);
}

void SignUp::handleSendEmail() {
  ProviderContainer* c = &container();
  // Next, Enter and the desktop view all lead here, so a repeat during a running send is dropped
  // in this one place.
  if (c->read(signUpControllerProvider).isSubmittingEmail) return;
  // Set before validating, so that a failed attempt also turns on checking while typing; the
  // rebuild carries the flag to the field.
  hasSubmitted_ = true;
  requestBuild();
  // The width is asked again, so between a resize and its rebuild the field of the new layout may
  // not exist yet. The pointer is then null and the attempt ends as an invalid address.
  EmailFormField* field = usesDesktopLayout() ? (desktop_ ? desktop_->emailField() : nullptr) : narrowEmail_;
  if (!field || !field->validate()) {
    controllerOf(*c)->setEmailValid(false);
    return;
  }
  // Must precede sendEmail(), which takes no argument. In the narrow layout it also precedes the
  // agreement, so a cancelled sheet leaves the address in the form.
  controllerOf(*c)->addFormData({{QStringLiteral("email"), email_->text().trimmed()}});
  if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
  // Desktop sends straight away, without the agreement sheet.
  if (usesDesktopLayout()) {
    startTask("sign_up: controllerOf", controllerOf(*c)->sendEmail());
    return;
  }
  // Every narrow send asks for agreement first; a cancelled sheet sends nothing.
  c->read(policyAgreementSheetProvider)(
      this, *c, [c] { startTask("sign_up: controllerOf", controllerOf(*c)->sendEmail()); });
}

void SignUp::onPinCodeCompleted(const QString& code) {
  auto controller = controllerOf(container());
  // The code travels in the form data and must be there before verifyEmail(), whose one argument
  // is the referral code.
  controller->addFormData({{QStringLiteral("pinCode"), code}});
  startTask("sign_up: verifyEmail", controller->verifyEmail(referralCode_));
}

void SignUp::closeSignIn() {
  // Without a page beneath there is nothing to pop back to, so home takes its place.
  if (router_->canPop())
    router_->pop();
  else
    HomeRoute{}.go(*router_);
}

void SignUp::stateChanged(const SignUpState& next) {
  // last_ moves on before any step runs, since the steps navigate and one returns early. A
  // notification that arrives meanwhile is then compared with the newest state.
  const SignUpState prev = last_;
  last_ = next;
  // 1. The end of a verification closes the "Verifying…" sheet first.
  if (prev.isSubmittingPinCode != next.isSubmittingPinCode && prev.isSubmittingPinCode &&
      verifyingSheetOpen_) {
    // Clearing the flag first makes this pop happen once, and just for a sheet this page opened.
    // It has to come before step 2: after that navigation the pop would hit the new page instead
    // of the sheet.
    verifyingSheetOpen_ = false;
    router_->pop();
  }
  // 2. Signed in: continue.
  const bool doneBefore = prev.isVerifySuccess && !prev.isSubmittingPinCode;
  const bool doneNow = next.isVerifySuccess && !next.isSubmittingPinCode;
  // Done means verified and no longer submitting. If success arrives while isSubmittingPinCode is
  // still true, doneNow is false and the page waits; when that flag drops, false turns to true and
  // it moves on. A further notification with the same values does nothing.
  if ((doneBefore != doneNow || prev.isNewUser != next.isNewUser) && doneNow) {
    afterVerification(next.isNewUser);
    return;  // the page may be gone
  }
  // 3. Narrow: the "Verifying…" sheet while the code is checked.
  const bool sheetBefore = prev.isSubmittingPinCode && prev.stage == SignUpStage::verifyEmail;
  const bool sheetNow = next.isSubmittingPinCode && next.stage == SignUpStage::verifyEmail;
  // The width counts only at the start of a check, so a window narrowed halfway through opens no
  // sheet.
  if (sheetBefore != sheetNow && sheetNow && !usesDesktopLayout()) {
    // Set before the push, so that a check ending right away still finds a sheet to close.
    verifyingSheetOpen_ = true;
    LoadingBottomSheetRoute sheet;
    sheet.title = container().read(translationsProvider)->pages().signUp().verifying();
    startTask("sign_up: push", sheet.push(*router_));
  }
}

void SignUp::afterVerification(bool isNewUser) {
  // Copied out of the page, because go() below may destroy it and the returning-user branch still
  // needs the container and router afterwards.
  ProviderContainer* c = &container();
  Router* router = router_;
  // Post-login work runs on its own; none of it holds up the navigation.
  startTask("sign_up: read", c->read(languageSettingsControllerProvider)->syncBackendLocale());
  // The account has just changed, so the check-in history has to be worked out anew.
  c->invalidate(checkInHistoryControllerProvider);
  // Gets a handle and not the raw pointer: the coroutine suspends, and the container may be gone
  // when it resumes.
  startTask("sign_up: refreshConnectionAfterLogin", refreshConnectionAfterLogin(c->handle()));
  if (isNewUser) {
    // A code the page was opened with has already gone to verifyEmail(), so the page asking for
    // one is skipped. An empty string counts as no code.
    if (referralCode_ && !referralCode_->isEmpty()) {
      SignUpSuccessRoute r;
      r.isNewUser = true;
      r.go(*router);
    } else {
      ReferCodeRoute r;
      r.isNewUser = true;
      r.go(*router);
    }
    return;
  }
  // The window is looked up while the page still exists; the QPointer turns null if the window
  // goes first.
  QPointer<QWidget> context(window());
  showSuccessToast(c->read(translationsProvider)->pages().signUp().loginSuccess(), context);
  HomeRoute{}.go(*router);
  // One turn later, over whatever shows then; the page itself is gone.
  auto check = c->read(postLoginQuotaCheckProvider);
  // The second argument ties the timer to an object: if that object is destroyed before the timer
  // fires, the callback is dropped. The router stands in when the window is already gone.
  QTimer::singleShot(0, context ? context.data() : static_cast<QObject*>(router),
                     [context, check, container = c->handle()] {
                       // The handle is resolved when the timer fires, not when it is set. Testing
                       // check matters too, since calling an empty std::function throws.
                       if (ProviderContainer* now = container.get(); check && now) check(context, *now);
                     });
}

QCoro::Task<> SignUp::refreshConnectionAfterLogin(ContainerHandle container) {
  ProviderContainer* c = container.get();
  if (!c) co_return;
  // Fetched before the first suspension. After a co_await the raw c may dangle, and the handle is
  // what tells.
  auto connection = c->read(connectionControllerProvider.notifier());
  // C++ forbids co_await inside a catch handler, so the handler just sets this flag and the
  // refresh without an argument runs after it.
  bool fallback = false;
  try {
    const UserModel user = co_await readFuture(*c, userControllerProvider);
    // The user may load only as the container goes: nothing to refresh then.
    if (container.isGone()) co_return;
    // Inside the try on purpose: if this refresh throws, it too is followed by the plain one.
    co_await connection->refresh(user.currMembershipLineType.has_value());
  } catch (const std::exception&) {
    if (container.isGone()) co_return;
    pageLog().warning(QStringLiteral("Failed to resolve user membership for connection refresh"),
                      LogError(std::current_exception()));
    fallback = true;
  }
  if (fallback && !container.isGone()) co_await connection->refresh();
}

}  // namespace zorva
