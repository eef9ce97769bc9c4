// A newcomer's road through the real widgets: the root view mounted as at
// start-up, signed out, over the fake backend, reaching sign-up through the
// shell's redirect and signing in with the code the backend printed.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "../support/account_test.h"
#include "component/button/qelt_button.h"
#include "component/form/email_form_field.h"
#include "component/form/refer_code_form_field.h"
#include "component/form/text_controller.h"
#include "components/button/zorva_button.h"
#include "components/pin_code/zorva_pin_code.h"
#include "components/selection/zorva_checkbox.h"
#include "core/network/token_service.h"
#include "core/toast/toast_card.h"
#include "feature/sign_up/presentation/view/desktop_sign_up_view.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/sign_up/presentation/view/refer_code_form.h"
#include "feature/sign_up/presentation/view/sign_up.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/sign_up_success.h"
#include "feature/user/data/user_dao.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/router/router.h"
#include "screen/app.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// Searches below root by object name, never root itself, and returns the first match that is a T
// and visible. Hidden widgets of the same name are passed over, so null means "not on screen now",
// which waits can poll.
template <class T>
T* findView(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// Each test mounts an App over the container of the base fixture, drives real widgets, and waits
// by pumping events until a state shows up instead of assuming that it is there.
class SignUpRoadTest : public AccountTest {
 protected:
  // Swaps the quota check for a counter. The lambda keeps this, so the count lands in the fixture
  // and the container must not call it once the fixture is gone.
  std::vector<ProviderOverride> extraOverrides() override {
    return {postLoginQuotaCheckProvider.overrideWith([this](Ref) -> PostLoginQuotaCheck {
      return [this](QWidget*, ProviderContainer&) { ++quotaChecks; };
    })};
  }
  void SetUp() override {
    AccountTest::SetUp();
    // A failed ASSERT in the base set-up returns only from that function, so it has to be asked
    // about here before the account is scripted.
    if (HasFatalFailure()) return;
    // Makes one address an existing account and fixes the code, so that a test can derive a wrong
    // code from it.
    setAccount({{"knownEmails", json::array({"known@example.com"})}, {"code", "482916"}});
  }
  void TearDown() override {
    // The App was built over the container, so it goes before the base tears the rest down.
    app.reset();
    AccountTest::TearDown();
  }
  // The size is set before the show, so the first visible layout is already the wanted one. A new
  // App is built before the assignment drops an old one; a test that mounts twice resets app
  // first.
  void mount(QSize size) {
    app = std::make_unique<App>(*container);
    app->resize(size);
    app->show();
    settle();
  }
  // The predicate never holds, so this pumps events for the whole time given and ignores the
  // result.
  void settle(int ms = 30) { pumpUntil([] { return false; }, ms); }
  bool waitFor(const std::function<bool()>& pred, int ms = 8000) { return pumpUntil(pred, ms); }
  Router& router() { return *app->router(); }
  QString location() { return router().currentLocation(); }
  // Looked up afresh at each call. It gives null once the shell has left sign-up, so waits test it
  // before using it.
  SignUp* page() { return findView<SignUp>(app.get(), "sign_up"); }
  // The last code the backend printed for an address.
  QString printedCode(const QString& email) {
    // The address is escaped so that its dots match only dots; the one capture is the six digits.
    const QRegularExpression line("sign-in code for " + QRegularExpression::escape(email) + ": (\\d{6})");
    QString code;
    // Each match overwrites the one before, so a later code wins. With no match the string stays
    // empty, which reachCodeStep reads as "not sent yet".
    auto it = line.globalMatch(backend.output());
    while (it.hasNext()) code = it.next().captured(1);
    return code;
  }
  // Joins the cards found in the widget tree with the texts the fixture collected. One toast may
  // appear in both, so use the list to ask whether a text was shown, not how often.
  QStringList shownToasts() {
    QStringList out;
    for (QWidget* w : app->findChildren<QWidget*>())
      if (auto* card = dynamic_cast<ToastCard*>(w)) out << card->message();
    for (const QString& t : toasts) out << t;
    return out;
  }
  bool toastShown(const QString& text) {
    for (const QString& t : shownToasts())
      if (t.contains(text)) return true;
    return false;
  }
  void grab(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/sign_up";
    QDir().mkpath(dir);
    app->grab().save(dir + "/" + name + ".png");
  }
  // The two layouts name their pin field differently, so the name is chosen from the layout at the
  // moment of typing. The sign-up page must be on screen. The ASSERT leaves only this helper, not
  // the calling test.
  void typeCode(const QString& digits) {
    auto* pin = findView<ui::ZorvaPinCode>(app.get(), page()->usesDesktopLayout() ? "desktop_sign_up_view.pin_code"
                                                                                   : "email_validate_form.pin_code");
    ASSERT_NE(pin, nullptr);
    pin->input()->field()->setFocus();
    QTest::keyClicks(pin->input()->field(), digits);
    settle();
  }
  // Meant to follow typeCode: it looks up the same pin field and removes the last digit without
  // setting the focus again.
  void backspaceCode() {
    auto* pin = findView<ui::ZorvaPinCode>(app.get(), page()->usesDesktopLayout() ? "desktop_sign_up_view.pin_code"
                                                                                   : "email_validate_form.pin_code");
    QTest::keyClick(pin->input()->field(), Qt::Key_Backspace);
    settle();
  }

  // From the redirect to the code step, in either layout.
  void reachCodeStep(const QString& email, const QString& tag) {
    // Asks for a page that needs a sign-in; being signed out, the shell sends the visitor to
    // sign-up instead.
    router().go("/DeviceManagement");
    ASSERT_TRUE(waitFor([&] { return page() != nullptr; })) << location().toStdString();
    EXPECT_TRUE(location().startsWith("/SignUp")) << location().toStdString();
    SignUp* p = page();
    if (p->usesDesktopLayout()) {
      DesktopSignUpView* v = p->desktopView();
      ASSERT_NE(v, nullptr);
      QLineEdit* field = v->emailField()->input()->lineEdit();
      field->setFocus();
      QTest::keyClicks(field, email);
      // In the wide layout the agreement is a box on the page and has to be ticked before
      // "Continue". The narrow one asks in a sheet after "Next".
      QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
      settle();
      EXPECT_TRUE(v->agreed());
      QTest::mouseClick(v->continueButton(), Qt::LeftButton);
    } else {
      QLineEdit* field = p->narrowEmailField()->input()->lineEdit();
      field->setFocus();
      QTest::keyClicks(field, email);
      settle(150);
      QTest::mouseClick(p->nextButton(), Qt::LeftButton);
      QWidget* agree = nullptr;
      // The predicate stores what it finds, so agree is set as soon as the wait succeeds.
      ASSERT_TRUE(waitFor([&] { return (agree = findView<QeltButton>(app.get(), "policy_bottom_sheet.agree")); }));
      settle(400);
      grab("road_policy_sheet_" + tag);
      QTest::mouseClick(agree, Qt::LeftButton);
    }
    // Both ends must be ready: the backend may print the code before its answer has moved the page
    // on. The narrow layout shows this by having a code form, the wide one by leaving its e-mail
    // step.
    ASSERT_TRUE(waitFor([&] { return !printedCode(email).isEmpty() && page() &&
                                     (page()->codeForm() || (page()->desktopView() &&
                                                             !page()->desktopView()->showsEmailStep())); }));
    settle(100);
  }

  std::unique_ptr<App> app;
  int quotaChecks = 0;
};

TEST_F(SignUpRoadTest, KnownAddressLandsHomeSignedInWithTheWelcomeBack) {
  mount({1280, 800});
  reachCodeStep("known@example.com", "1280x800");
  const QString code = printedCode("known@example.com");
  // The wrong try below depends on these digits: 48291 followed by 0 gives 482910, wrong in the
  // last place only.
  ASSERT_EQ(code, "482916");
  // A wrong last digit first: the failure toast, the code step stays.
  typeCode(code.left(5) + "0");
  ASSERT_TRUE(waitFor([&] { return !container->read(signUpControllerProvider).isSubmittingPinCode; }));
  settle(100);
  EXPECT_FALSE(auth()->isSignedIn());
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->desktopView()->showsEmailStep());
  EXPECT_FALSE(shownToasts().isEmpty());
  // One digit removed and the right one typed: signed in.
  backspaceCode();
  // The backspace left 48291, so this 6 completes 482916. The full code is submitted without a
  // button.
  typeCode(code.right(1));
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  EXPECT_TRUE(auth()->isSignedIn());
  EXPECT_TRUE(toastShown("Logged in successfully. Welcome back."));
  EXPECT_EQ(UserDao(*database).getUserModel().emailAddress, "known@example.com");
  EXPECT_TRUE(runTask(container->read(tokenServiceProvider)->getAccessToken()).value().has_value());
  // The check may run after the page change, so it gets its own wait.
  ASSERT_TRUE(waitFor([&] { return quotaChecks == 1; }, 2000));
  grab("road_home_1280x800");
  // The one-time code must not reach the logs, whether in the failed try or the good one.
  for (const auto& r : logs->records) EXPECT_FALSE(r.message.contains(code)) << r.message.toStdString();
}

// The connection refresh after the sign-in waits for the user, whose summary
// the backend holds back; the container goes meanwhile. The refresh ends with
// it, quietly: no failure to report and no coroutine left waiting for good.
TEST_F(SignUpRoadTest, TheRefreshAfterSignInEndsWithTheContainer) {
  const std::string summary = "/api/v1/private/users/me/summary";
  backend.hold(summary);
  mount({1280, 800});
  reachCodeStep("known@example.com", "1280x800");
  typeCode(printedCode("known@example.com"));
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  // The request has to be out before the teardown; otherwise nothing would be waiting when the
  // container goes.
  ASSERT_TRUE(waitFor([&] { return countRequests("GET", summary) > 0; }));
  ASSERT_TRUE(container->read(userControllerProvider).isLoading());
  app.reset();
  container.reset();
  // Qualified on purpose: the bare name would mean the fixture's own settle.
  test::settle();
  // Released only now, so that the held answer comes back when its container no longer exists.
  backend.hold(summary, false);
  EXPECT_EQ(logs->count("Failed to resolve user membership"), 0);
}

TEST_F(SignUpRoadTest, NewAddressGoesThroughTheInviteAndWelcomePages) {
  // One size on each side of 960, where the layout changes.
  for (QSize size : {QSize(1280, 800), QSize(420, 860)}) {
    const QString tag = QString("%1x%2").arg(size.width()).arg(size.height());
    const QString email = QString("new-%1@example.com").arg(size.width());
    mount(size);
    reachCodeStep(email, tag);
    if (size.width() < 960) grab("road_code_step_" + tag);
    QStringList seen;
    // Connected before the code is typed, because the sheet opens and closes on the way to the
    // invite page and would be missed by looking afterwards.
    auto watch = QObject::connect(&router(), &Router::locationChanged, [&seen](const QString& l) { seen << l; });
    typeCode(printedCode(email));
    if (size.width() < 960) {
      // The "Verifying…" sheet while the code is checked, closed before leaving.
      settle(5);
      grab("road_verifying_" + tag);
    }
    ASSERT_TRUE(waitFor([&] { return location().startsWith("/ReferCode"); })) << location().toStdString();
    EXPECT_EQ(location(), "/ReferCode?is-new-user=true");
    QObject::disconnect(watch);
    // Narrow: the "Verifying…" sheet came and went before the invite page.
    const bool sheetShown = std::any_of(seen.begin(), seen.end(),
                                        [](const QString& l) { return l.startsWith("/LoadingBottomSheet"); });
    EXPECT_EQ(sheetShown, size.width() < 960) << seen.join(", ").toStdString();
    EXPECT_TRUE(auth()->isSignedIn());
    // Checks the page stack too: the location alone would not show a sheet left underneath.
    EXPECT_EQ(router().rootPageNames().count("LoadingBottomSheet"), 0);
    auto* invite = findView<ReferCodeForm>(app.get(), "refer_code_form");
    ASSERT_NE(invite, nullptr);
    if (size.width() >= 960) {
      // An incomplete code cannot be sent; a refused one keeps the page and the code.
      QLineEdit* field = invite->field()->input()->lineEdit();
      field->setFocus();
      QTest::keyClicks(field, "BAD");
      QTest::keyClick(field, Qt::Key_Return);
      settle(100);
      // An empty onPressed is what disables the button, so the test looks at the callback itself.
      EXPECT_FALSE(static_cast<bool>(invite->continueButton()->qeltParams().onPressed));
      EXPECT_EQ(countRequests("POST", "/api/v1/private/referral-codes/redemptions"), 0);
      // The space is dropped and the two halves join to six characters, BADBAD, which makes the
      // code complete.
      QTest::keyClicks(field, " BAD");
      settle();
      EXPECT_EQ(invite->codeController()->text(), "BADBAD");
      backend.script("POST", "/api/v1/private/referral-codes/redemptions", 400,
                     {{"errorCode", "INVALID_REFER_CODE"}, {"message", "INVALID_REFER_CODE"}});
      QTest::mouseClick(invite->continueButton(), Qt::LeftButton);
      // The request is counted before its answer has been handled, so the wait also needs the form
      // to be idle again.
      ASSERT_TRUE(waitFor([&] { return countRequests("POST", "/api/v1/private/referral-codes/redemptions") == 1 &&
                                       !invite->isSubmitting(); }));
      settle(100);
      EXPECT_TRUE(location().startsWith("/ReferCode"));
      EXPECT_EQ(invite->codeController()->text(), "BADBAD");
      EXPECT_TRUE(logs->anyContains("Failed to create signup referral: "));
      EXPECT_FALSE(shownToasts().isEmpty());
      grab("road_invite_refused_" + tag);
    } else {
      grab("road_invite_" + tag);
    }
    QTest::mouseClick(invite->skipButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return location().startsWith("/SignUpSuccess"); })) << location().toStdString();
    auto* welcome = findView<SignUpSuccess>(app.get(), "sign_up_success");
    ASSERT_NE(welcome, nullptr);
    settle(600);
    grab("road_welcome_" + tag);
    // The fake backend gives a new account its sign-up gift, so the second
    // button offers the trial.
    EXPECT_EQ(welcome->homeButton()->qeltParams().text, "Start free trial");
    QTest::mouseClick(welcome->homeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
    // A newcomer skips the quota check that a returning user gets. The counter is not reset
    // between rounds, so this covers both sizes.
    EXPECT_EQ(quotaChecks, 0);
    // Only the App is rebuilt for the next size. Container and backend carry over, so the session
    // has to be ended explicitly.
    app.reset();
    // The next newcomer starts signed out.
    runTask(container->read(signUpControllerProvider.notifier())->logout());
    settle(100);
  }
}

}  // namespace
}  // namespace zorva::test
