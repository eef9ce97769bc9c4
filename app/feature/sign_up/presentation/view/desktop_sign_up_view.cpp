/*
 * Draws the desktop sign-in page: a centred column with either the e-mail step or the code step,
 * and a corner button that closes or goes back. Data comes in through setParams, and most user
 * actions leave through the callbacks in p_; field validity and resending go to the sign-up
 * controller directly. build creates a new column only when the stage changes, and otherwise
 * refreshes texts and parameters. The agreement tick and its error belong to the view and outlast
 * a change of step.
 */
#include "feature/sign_up/presentation/view/desktop_sign_up_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/countdown_button.h"
#include "component/button/three_dot_loading_indicator.h"
#include "component/form/email_form_field.h"
#include "component/form/main_enter_key.h"
#include "component/form/text_controller.h"
#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/pin_code/zorva_pin_code.h"
#include "components/selection/zorva_checkbox.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "core/util/utils.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/wrapped_label.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"

namespace zorva {

namespace {

// Material red, shade 700.
const QColor kAgreementErrorColor(0xD3, 0x2F, 0x2F);

// text is escaped but href goes in as it is, so callers pass fixed words. Giving arg all three
// values at once keeps a "%1" inside a translated text from being taken for a placeholder.
QString linkHtml(const QString& href, const QString& text, const QColor& color) {
  return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
      .arg(href, color.name(), text.toHtmlEscaped());
}

// The heading: the label style at 24 with a line height of 28.
AppTextStyle headingTitleStyle(const QWidget* context) {
  AppTextStyle big = textOf(context).label.withColor(colorsOf(context).textPrimary);
  big.fontSize = 24;
  // The height is a factor of the font size: 28 / 24 is about 1.167, and 24 times that gives 28.
  big.height = 28.0 / 24.0;
  return big;
}

}  // namespace

// The clock is kept as a pointer and handed on to the fields, so it must outlive the view. corner_
// is created before a build is requested because build and layoutColumn use it untested.
DesktopSignUpView::DesktopSignUpView(ProviderContainer& container, DesktopSignUpViewParams params,
                                     QWidget* parent, Clock& clock)
    : ConsumerWidget(container, parent), p_(std::move(params)), clock_(&clock) {
  setObjectName("desktop_sign_up_view");
  corner_ = new ui::ZorvaIconButton({}, this);
  corner_->setObjectName("desktop_sign_up_view.corner");
  requestBuild();
}

void DesktopSignUpView::setParams(DesktopSignUpViewParams params) {
  p_ = std::move(params);
  requestBuild();
}

// Ticking the box clears the red text; unticking it does not bring the error back.
void DesktopSignUpView::setAgreed(bool agreed) {
  agreed_ = agreed;
  if (agreed) agreementError_ = false;
  requestBuild();
}

// Unlike the Enter key, a click without agreement leaves the box unticked and turns the agreement
// text red.
void DesktopSignUpView::continueAction() {
  if (agreed_) {
    if (p_.onSubmitEmail) p_.onSubmitEmail();
    return;
  }
  // Without agreement nothing is sent, and the address is not checked.
  agreementError_ = true;
  requestBuild();
}

void DesktopSignUpView::submitFromKeyboard() {
  if (submitting()) return;
  if (agreed_) {
    if (p_.onSubmitEmail) p_.onSubmitEmail();
    return;
  }
  // The first Enter ticks the box; the next one sends.
  setAgreed(true);
  // Focus goes back to the field so that the second Enter arrives here again.
  if (emailField_) emailField_->input()->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Expects a fresh column_ without a layout and creates the widgets without their texts; build
// fills those in right afterwards and on later passes.
void DesktopSignUpView::buildEmailStep() {
  auto* l = new QVBoxLayout(column_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  emailTitle_ = new AppText(QString(), headingTitleStyle(this), column_);
  emailTitle_->setObjectName("desktop_sign_up_view.title");
  emailSubtitle_ = new AppText(QString(), textOf(this).body.withColor(colorsOf(this).textTertiary), column_);
  emailSubtitle_->setObjectName("desktop_sign_up_view.subtitle");
  l->addWidget(emailTitle_);
  l->addSpacing(8);
  l->addWidget(emailSubtitle_);
  l->addSpacing(28);

  EmailFormFieldParams ep;
  ep.controller = p_.emailController;
  ProviderContainer* c = &container();
  // The notifier is looked up when the callback fires. signUpControllerProvider is autoDispose, so
  // a pointer kept from here could outlive its controller.
  ep.onValidChanged = [c](bool valid) { c->read(signUpControllerProvider.notifier())->setEmailValid(valid); };
  ep.setButtonDisabled = [c](bool off) {
    c->read(signUpControllerProvider.notifier())->setButtonDisabled(off);
  };
  emailField_ = new EmailFormField(ep, column_, *clock_);
  emailField_->setObjectName("desktop_sign_up_view.email");
  new MainEnterKey(emailField_->input()->lineEdit(), [this] {
    submitFromKeyboard();
    return true;
  });
  l->addWidget(emailField_);
  l->addSpacing(8);

  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  checkbox_ = new ui::ZorvaCheckbox({}, column_);
  checkbox_->setObjectName("desktop_sign_up_view.agreement_box");
  agreement_ = new QLabel(column_);
  agreement_->setObjectName("desktop_sign_up_view.agreement");
  agreement_->setWordWrap(true);
  agreement_->setTextFormat(Qt::RichText);
  agreement_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  // The links answer the mouse only and the label takes no focus, so Tab goes from the box
  // straight to the continue button.
  agreement_->setFocusPolicy(Qt::NoFocus);
  // The link is the bare href given to linkHtml in build; the words there and here must match, or
  // a click does nothing.
  connect(agreement_, &QLabel::linkActivated, this, [this](const QString& link) {
    if (link == QLatin1String("terms") && p_.openTerms) p_.openTerms();
    if (link == QLatin1String("privacy") && p_.openPrivacy) p_.openPrivacy();
  });
  row->addWidget(checkbox_, 0, Qt::AlignTop);
  row->addWidget(agreement_, 1);
  l->addLayout(row);
  l->addSpacing(24);

  dots_ = new ThreeDotLoadingIndicator(8, colorsOf(this).textInverse, nullptr, *clock_);
  continue_ = new ui::ZorvaButton({}, column_);
  continue_->setObjectName("desktop_sign_up_view.continue");
  l->addWidget(continue_);
  emailField_->input()->lineEdit()->setFocus(Qt::OtherFocusReason);
  setTabOrder(emailField_->input()->lineEdit(), checkbox_);
  setTabOrder(checkbox_, continue_);
}

void DesktopSignUpView::buildVerificationStep() {
  auto* l = new QVBoxLayout(column_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  codeTitle_ = new AppText(QString(), headingTitleStyle(this), column_);
  codeTitle_->setObjectName("desktop_sign_up_view.code_title");
  codeSubtitle_ = makeWrappedLabel(textOf(this).body.withColor(colorsOf(this).textTertiary), column_);
  codeSubtitle_->setObjectName("desktop_sign_up_view.code_subtitle");
  l->addWidget(codeTitle_);
  l->addSpacing(8);
  l->addWidget(codeSubtitle_);
  l->addSpacing(28);
  CountdownButtonParams cp;
  ProviderContainer* c = &container();
  cp.onResend = [c] { return resendThroughSignUpController(c); };
  cp.padding = ui::ZorvaInsets{};
  countdown_ = new CountdownButton(container(), std::move(cp), nullptr, *clock_);
  // The callback is looked up in p_ when a code is complete, so one replaced through setParams
  // takes effect without a new field.
  pin_ = new ui::ZorvaPinCode(
      true,
      [this](const QString& code) {
        if (p_.onPinCodeCompleted) p_.onPinCodeCompleted(code);
      },
      countdown_, column_);
  pin_->setObjectName("desktop_sign_up_view.pin_code");
  l->addWidget(pin_);
  pin_->input()->field()->setFocus(Qt::OtherFocusReason);
}

void DesktopSignUpView::build() {
  const auto t = watch(translationsProvider);
  const auto& su = t->pages().signUp();
  const auto& ds = t->pages().desktopSignIn();
  const auto& colors = colorsOf(this);
  const bool busy = submitting();
  setProperty(kRefusesPopProperty, busy);

  // shownStage_ is empty on the first pass, and deleting the null column then does nothing. Later,
  // deleting column_ destroys the widgets under it too, so pointers to them are cleared;
  // submitFromKeyboard relies on a null emailField_ during the code step. While the stage stays
  // the same, the widgets are kept, and with them the typed text and the focus.
  if (!shownStage_ || *shownStage_ != p_.state.stage) {
    delete column_;
    emailField_ = nullptr;
    checkbox_ = nullptr;
    agreement_ = nullptr;
    continue_ = nullptr;
    pin_ = nullptr;
    countdown_ = nullptr;
    codeSubtitle_ = nullptr;
    column_ = new QWidget(this);
    column_->setObjectName("desktop_sign_up_view.column");
    // The column is placed by hand; its parts settle their heights only once
    // shown (a view built inside a widened window), so it is placed again then.
    column_->installEventFilter(this);
    // The corner's icon follows the step; the old one goes with the button's params.
    cornerIcon_ =
        new SvgImage(showsEmailStep() ? assets::svg::close : assets::svg::back, {20, 20}, colors.iconPrimary);
    shownStage_ = p_.state.stage;
    if (showsEmailStep())
      buildEmailStep();
    else
      buildVerificationStep();
    // A child added to a parent that is already visible stays hidden until it is shown.
    column_->show();
  }

  ui::ZorvaIconButtonParams ip;
  const bool email = showsEmailStep();
  ip.icon = cornerIcon_;
  ip.label = toolkitButtonLabel(t->meta().locale, email);
  ip.size = 36;
  ip.iconSize = 20;
  ip.showTooltip = true;
  // While a request runs the button gets no action, so the user cannot leave the step through it.
  if (!busy) ip.onPressed = email ? p_.onClose : p_.onBackToEmail;
  corner_->setParams(std::move(ip));
  // Centres the 20-pixel icon in the 36-pixel button: (36 - 20) / 2 = 8 on each side.
  cornerIcon_->setGeometry(8, 8, 20, 20);
  cornerIcon_->show();
  corner_->setAccessibleName(toolkitButtonLabel(t->meta().locale, email));

  if (email) {
    emailTitle_->setText(su.inputEmailToSignUp());
    emailSubtitle_->setText(ds.accountCheckDescription());
    // A fresh struct is filled on each pass, so the callbacks from buildEmailStep are given again;
    // leaving them out would hand over empty ones.
    EmailFormFieldParams ep;
    ep.controller = p_.emailController;
    ProviderContainer* c = &container();
    ep.onValidChanged = [c](bool valid) {
      c->read(signUpControllerProvider.notifier())->setEmailValid(valid);
    };
    ep.setButtonDisabled = [c](bool off) {
      c->read(signUpControllerProvider.notifier())->setButtonDisabled(off);
    };
    ep.disabled = busy;
    ep.validateOnChange = p_.hasSubmitted;
    emailField_->setParams(ep);
    emailField_->input()->lineEdit()->setAccessibleName(su.email());

    ui::ZorvaCheckboxParams cp;
    cp.value = agreed_;
    cp.enabled = !busy;
    cp.onChanged = [this](bool v) { setAgreed(v); };
    cp.semanticLabel = ds.agreementStart();
    checkbox_->setParams(cp);
    checkbox_->setAccessibleName(ds.agreementStart());

    // The error recolours the plain words only; both links keep textPrimary.
    const QColor base = agreementError_ ? kAgreementErrorColor : colors.textTertiary;
    agreement_->setFont(textOf(this).body.font());
    // All six values go into one arg call, so a percent sign in a translation is not replaced by a
    // later value. The translated parts are escaped because the label shows rich text.
    agreement_->setText(QStringLiteral("<span style=\"color:%1;\">%2%3%4%5%6</span>")
                            .arg(base.name(), ds.agreementStart().toHtmlEscaped(),
                                 linkHtml("terms", ds.termsOfService(), colors.textPrimary),
                                 ds.agreementAnd().toHtmlEscaped(),
                                 linkHtml("privacy", ds.privacyPolicy(), colors.textPrimary),
                                 ds.agreementEnd().toHtmlEscaped()));
    // Joined from the unescaped parts, so that it holds no markup.
    agreement_->setAccessibleName(ds.agreementStart() + ds.termsOfService() + ds.agreementAnd() +
                                  ds.privacyPolicy() + ds.agreementEnd());

    ui::ZorvaButtonParams bp;
    bp.label = ds.continueAction();
    bp.size = ui::ZorvaButtonSize::large;
    bp.width = kColumnWidth;
    // Missing agreement does not disable the button: the click has to reach continueAction, which
    // shows the error.
    bp.enabled = !busy;
    bp.loading = p_.state.isSubmittingEmail;
    bp.loadingIndicator = dots_;
    bp.onPressed = [this] { continueAction(); };
    bp.semanticLabel = ds.continueAction();
    continue_->setParams(bp);
    continue_->setAccessibleName(ds.continueAction());
  } else {
    codeTitle_->setText(su.inputCodeToValidate());
    // The address is masked before it is shown; without a controller an empty text is masked
    // instead.
    const QString masked = obscureText(p_.emailController ? p_.emailController->text().trimmed() : QString(),
                                       ObscureType::email);
    codeSubtitle_->setText(su.inputCodeToValidateDesc()[0]({{"authType", masked}}));
    pin_->input()->field()->setAccessibleName(su.inputCodeToValidate());
  }
  // Comes after the texts are set, because wrapped lines decide the column's height.
  layoutColumn();
}

void DesktopSignUpView::layoutColumn() {
  corner_->setGeometry(kCornerInset, kCornerInset, 36, 36);
  if (!column_) return;
  // Centres the column: a view 200 pixels wider than the column gives a left edge of 100.
  const int left = (width() - kColumnWidth) / 2;
  // A layout without height-for-width answers -1; the size hint is then used, with at least 1
  // pixel.
  const int h = column_->layout() ? column_->layout()->heightForWidth(kColumnWidth) : -1;
  column_->setGeometry(left, kColumnTop, kColumnWidth, h > 0 ? h : std::max(column_->sizeHint().height(), 1));
  // A new column is stacked above older siblings, so the button is lifted back on top to stay
  // clickable.
  corner_->raise();
}

void DesktopSignUpView::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  layoutColumn();
}

bool DesktopSignUpView::eventFilter(QObject* watched, QEvent* event) {
  // A LayoutRequest means that a part may have changed its size, so the height is worked out
  // again; the event is still passed on.
  if (watched == column_ && event->type() == QEvent::LayoutRequest) layoutColumn();
  return ConsumerWidget::eventFilter(watched, event);
}

void DesktopSignUpView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), colorsOf(this).white);
}

}  // namespace zorva
