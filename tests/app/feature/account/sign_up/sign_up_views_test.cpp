// The sign-up views over a scripted sign-up service: the agreement and Enter
// rules of the wide layout, the narrow "Next" and policy sheet, the resend
// countdown in fake time, masking, the invite prefill, the welcome label and
// placement, the onboarding preference; PNGs of every page in two locales.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "component/button/countdown_button.h"
#include "component/button/expanded_hit_area.h"
#include "component/button/qelt_button.h"
#include "component/button/qelt_icon_button.h"
#include "component/button/qelt_text_button.h"
#include "component/form/email_form_field.h"
#include "component/form/text_controller.h"
#include "component/lottie/lottie_animation.h"
#include "component/text/app_text.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_icon_button.h"
#include "components/pin_code/zorva_pin_code.h"
#include "components/selection/zorva_checkbox.h"
#include "core/error/app_failures.h"
#include "core/preferences/preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/router/app_routes.h"
#include "core/toast/toast_card.h"
#include "feature/sign_up/data/sign_up_service.h"
#include "feature/sign_up/presentation/sign_up_controller.h"
#include "feature/sign_up/presentation/view/desktop_sign_up_view.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/sign_up/presentation/view/onboarding_bottom_sheet.h"
#include "feature/sign_up/presentation/view/refer_code_form.h"
#include "feature/sign_up/presentation/view/sign_up.h"
#include "feature/sign_up/presentation/view/sign_up_hooks.h"
#include "feature/sign_up/presentation/view/sign_up_success.h"
#include "feature/sign_up/presentation/view/sign_up_views.h"
#include "platform/router/router.h"
#include "platform/state/async_providers.h"
#include "platform/time/fake_clock.h"
#include "recording_logs.h"
#include "run_task.h"
#include "screen/app.h"
#include "shell_fixture.h"

namespace zorva {
namespace {

using test::ShellFixture;
using test::ShellSetup;

// Answers at once and without a network: every address is new, every mail goes out, and every code
// is refused. No test gets past the code step through it; later pages are opened through the
// router.
class ScriptedSignUpService : public SignUpService {
 public:
  QCoro::Task<Result<bool>> checkIsNewUserByEmail(CheckIsNewUserByEmailRequest request) override {
    // Keeps the address exactly as it reaches the service, which lets tests see that spaces typed
    // around it were trimmed on the way.
    emails.push_back(request.email);
    co_return Success(true);
  }
  // Login and sign-up mails share one counter, so sends tells how many mails were asked for, not
  // of which kind.
  QCoro::Task<Result<Unit>> loginSendEmail(QString) override {
    ++sends;
    co_return Success(Unit{});
  }
  QCoro::Task<Result<Unit>> signupByEmail(QString) override {
    ++sends;
    co_return Success(Unit{});
  }
  QCoro::Task<Result<Unit>> verifyEmail(QString, QString) override {
    // The failure wraps a real exception, so callers get the same kind of object that an
    // unexpected error would give them.
    co_return Error<Unit>(std::make_shared<UnexpectedInfraFailure>(
        InfraFailure::unexpected(std::make_exception_ptr(std::runtime_error("refused")))));
  }
  QCoro::Task<Result<Unit>> logout() override { co_return Success(Unit{}); }
  QStringList emails;
  int sends = 0;
};

// Takes the place of the policy sheet: it counts the openings and keeps the latest agree callback,
// which a test runs to play the user's consent. Held by shared pointer, as both Mounted and the
// provider override use it.
struct PolicySheetCalls {
  int opened = 0;
  std::function<void()> agree;
};

// Creates the folder on first use, so a test can save a picture without preparing anything.
QString pngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/sign_up";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Skips hidden widgets and those of another type. A page that is still in the tree but not shown
// therefore counts as absent.
template <class T>
T* findView(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// The root view over the scripted service, signed out, with the sign-up pages.
struct Mounted {
  Mounted(QSize size, AppLocale locale = AppLocale::en, bool realPolicySheet = false)
      : service(std::make_shared<ScriptedSignUpService>()),
        policy(std::make_shared<PolicySheetCalls>()),
        fixture(setup(locale, realPolicySheet)) {
    // The fixture keeps a width of its own beside the window's. A test that resizes later has to
    // change both, or the two disagree about the layout.
    fixture.width = size.width();
    app = std::make_unique<App>(*fixture.container);
    app->resize(size);
    app->show();
    settle();
  }
  // The App goes first and events are settled while the fixture still lives, so that work left
  // over from closing the window finds its container in place.
  ~Mounted() {
    app.reset();
    ShellFixture::settle();
  }
  // Called from the constructor's initialiser list to build the fixture, so it may use only
  // members declared before fixture: prefsDir, service and policy.
  ShellSetup setup(AppLocale locale, bool realPolicySheet) {
    ShellSetup s;
    s.locale = locale;
    s.signedIn = false;
    s.plainPages = false;
    s.registerPages = [](RoutePageRegistry& r, ProviderContainer&) { registerSignUpViews(r); };
    // Every Mounted has its own preferences file in a temporary folder, so a recorded visit does
    // not leak into the next test. The path is copied into the override.
    const QString prefs = prefsDir.filePath("prefs.json");
    s.extraOverrides.push_back(preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }));
    auto svc = service;
    // The override captures a copy of the shared pointer rather than this. The cast makes the
    // lambda return the interface type the provider deals in.
    s.extraOverrides.push_back(signUpServiceProvider.overrideWith(
        [svc](Ref) { return std::static_pointer_cast<SignUpService>(svc); }));
    if (!realPolicySheet) {
      auto calls = policy;
      s.extraOverrides.push_back(
          policyAgreementSheetProvider.overrideWith([calls](Ref) -> PolicyAgreementSheet {
            // Opening the sheet only counts and stores; nothing is agreed until a test calls
            // agree. A second opening replaces the stored callback.
            return [calls](QWidget*, ProviderContainer&, std::function<void()> onAgree) {
              ++calls->opened;
              calls->agree = std::move(onAgree);
            };
          }));
    }
    return s;
  }
  // Alternates between posted work and real waiting four times, so work that starts further work
  // gets its turn. The default of 20 waits 4 x 6 = 24 ms, and 60 waits 4 x 16 = 64 ms.
  void settle(int ms = 20) {
    for (int i = 0; i < 4; ++i) {
      ShellFixture::settle();
      QTest::qWait(ms / 4 + 1);
    }
  }
  void go(const QString& location) {
    app->router()->go(location);
    settle();
  }
  SignUp* page() { return findView<SignUp>(app.get(), "sign_up"); }
  SignUpState state() { return fixture.container->read(signUpControllerProvider); }
  void grab(const QString& name) { app->grab().save(pngDir() + "/" + name + ".png"); }

  // The order of these members matters. The fixture is built by setup(), which reads the three
  // above it, and the App needs the fixture's container.
  QTemporaryDir prefsDir;
  std::shared_ptr<ScriptedSignUpService> service;
  std::shared_ptr<PolicySheetCalls> policy;
  ShellFixture fixture;
  std::unique_ptr<App> app;
};

// Pumps events once after the key, so that what the key set off through the event queue has begun
// before the caller looks.
void pressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
  QTest::keyClick(w, key, mods);
  QApplication::processEvents();
}

// Runs every mix of ticked or not, empty or valid, button or Enter that has a rule of its own, and
// reads the agreement, the red state, the field error and the checks sent.
TEST(DesktopSignUpViewTest, AgreementAndEnterRules) {
  struct Case {
    const char* name;
    bool tick;          // tick the box first
    const char* email;  // typed
    bool enter;         // Enter in the field instead of "Continue"
    bool agreedAfter;
    // Whether the agreement row shows its error state.
    bool redAfter;
    bool fieldError;
    int checks;  // existence checks sent
  };
  // The agreement is judged before the address: an unticked, empty form turns the row red but
  // leaves the field without an error. Enter on an unticked form ticks the box instead of
  // complaining, and still sends nothing.
  const Case cases[] = {
      {"continue, unticked, empty", false, "", false, false, true, false, 0},
      {"continue, ticked, empty", true, "", false, true, false, true, 0},
      {"continue, unticked, valid", false, "a@b.co", false, false, true, false, 0},
      {"continue, ticked, valid", true, "a@b.co", false, true, false, false, 1},
      {"enter, unticked: ticks, sends nothing", false, "a@b.co", true, true, false, false, 0},
      {"enter, ticked, valid", true, "a@b.co", true, true, false, false, 1},
  };
  for (const Case& c : cases) {
    // A fresh mount for each case, so no tick, error or count carries over.
    Mounted m({1280, 800});
    m.go("/SignUp");
    ASSERT_NE(m.page(), nullptr) << c.name;
    DesktopSignUpView* v = m.page()->desktopView();
    ASSERT_NE(v, nullptr) << c.name;
    QLineEdit* field = v->emailField()->input()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, c.email);
    if (c.tick) QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
    m.settle();
    if (c.enter)
      pressKey(field, Qt::Key_Return);
    else
      QTest::mouseClick(v->continueButton(), Qt::LeftButton);
    m.settle(60);
    EXPECT_EQ(v->agreed(), c.agreedAfter) << c.name;
    EXPECT_EQ(v->agreementError(), c.redAfter) << c.name;
    // A send moves on to the code step.
    EXPECT_EQ(v->showsEmailStep(), c.checks == 0) << c.name;
    // The field's error is read only while its step is showing.
    if (v->showsEmailStep()) EXPECT_EQ(v->emailField()->errorText().has_value(), c.fieldError) << c.name;
    EXPECT_EQ(m.service->emails.size(), std::size_t(c.checks)) << c.name;
    // The first Enter only ticked the box. The focus must stay in the field, so that a second
    // Enter goes there and sends exactly one check.
    if (c.enter && !c.tick) {
      EXPECT_TRUE(field->hasFocus()) << c.name;
      pressKey(field, Qt::Key_Return);  // the second Enter sends
      m.settle(60);
      EXPECT_EQ(m.service->emails, QStringList{"a@b.co"}) << c.name;
    }
  }
}

TEST(DesktopSignUpViewTest, RedStateKeypadEnterKeyboardOrderAndTheBackStep) {
  Mounted m({1280, 800});
  m.go("/SignUp");
  DesktopSignUpView* v = m.page()->desktopView();
  QLineEdit* field = v->emailField()->input()->lineEdit();
  // Pressed with nothing filled in, to bring up the red agreement state that the next steps clear.
  QTest::mouseClick(v->continueButton(), Qt::LeftButton);
  m.settle();
  EXPECT_TRUE(v->agreementError());
  m.grab("desktop_email_error_en_1280x800");
  QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
  m.settle();
  EXPECT_FALSE(v->agreementError());
  QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
  m.settle();
  EXPECT_FALSE(v->agreed());
  EXPECT_FALSE(v->agreementError());  // unticking does not bring it back
  // The keypad's Enter is not the main Enter.
  field->setFocus();
  // Qt reports the keypad's key as Key_Enter and the main one as Key_Return. Only the latter ticks
  // the box, so the agreement stays off here.
  pressKey(field, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(v->agreed());
  // Tab: field, checkbox, "Continue"; each with its accessible name.
  field->setFocus();
  QTest::keyClick(field, Qt::Key_Tab);
  QWidget* next = QApplication::focusWidget();
  EXPECT_EQ(next, v->agreementBox());
  QTest::keyClick(next, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), v->continueButton());
  // The casts give the list a single element type; the widgets are of different classes. The
  // corner button is included although it was not part of the Tab walk.
  for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(v->agreementBox()),
                     static_cast<QWidget*>(v->continueButton()), static_cast<QWidget*>(v->cornerButton())})
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

  // Sent: the code step, the back control, the address masked; back keeps
  // the address and the agreement, and a second send asks for nothing more.
  QTest::keyClicks(field, "  ab@example.com ");
  QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
  QTest::mouseClick(v->continueButton(), Qt::LeftButton);
  m.settle(60);
  ASSERT_FALSE(v->showsEmailStep());
  // The service gets the trimmed address, while the text in the field keeps its spaces, as the
  // check after the way back shows.
  EXPECT_EQ(m.service->emails, QStringList{"ab@example.com"});
  EXPECT_EQ(v->codeDescription()->text(), "We sent a code to your a***b@example.com. Check your inbox.");
  EXPECT_EQ(v->countdown()->label()->text(), "Resend (60s)");
  m.grab("desktop_verification_en_1280x800");
  QTest::mouseClick(v->cornerButton(), Qt::LeftButton);
  m.settle();
  ASSERT_TRUE(v->showsEmailStep());
  EXPECT_TRUE(v->agreed());
  EXPECT_EQ(m.page()->emailController()->text(), "  ab@example.com ");
  QTest::mouseClick(v->continueButton(), Qt::LeftButton);
  m.settle(60);
  // One check from each "Continue": coming back does not make the page reuse the first answer.
  EXPECT_EQ(m.service->emails.size(), 2u);
}

TEST(SignUpPageTest, NarrowNextPolicySheetAndAResizeThatKeepsTheState) {
  Mounted m({420, 860});
  m.go("/SignUp");
  SignUp* p = m.page();
  ASSERT_NE(p, nullptr);
  // A narrow page has no wide view at all, so a null here tells which layout was built.
  ASSERT_EQ(p->desktopView(), nullptr);
  // "Next" starts enabled with an empty field and only validates.
  EXPECT_TRUE(p->nextButton()->isNormalState());
  QTest::mouseClick(p->nextButton(), Qt::LeftButton);
  m.settle(60);
  EXPECT_EQ(p->narrowEmailField()->errorText(), QString("Invalid email address."));
  EXPECT_EQ(m.policy->opened, 0);
  QLineEdit* field = p->narrowEmailField()->input()->lineEdit();
  field->setFocus();
  // Typing and deleting a letter leaves the field as empty as at the start, but now by an edit,
  // and that is what switches "Next" off.
  QTest::keyClicks(field, "x");
  pressKey(field, Qt::Key_Backspace);
  m.settle();
  EXPECT_FALSE(p->nextButton()->isNormalState());  // emptied by an edit: off
  QTest::keyClicks(field, "one@example.com");
  pressKey(field, Qt::Key_Return);  // Enter sends like "Next"
  m.settle();
  EXPECT_EQ(m.policy->opened, 1);
  EXPECT_EQ(m.service->sends, 0);  // nothing before agreement
  pressKey(field, Qt::Key_Return);
  m.settle();
  EXPECT_EQ(m.policy->opened, 2);  // every send asks again
  // The stored callback must be set before it is called: calling an empty std::function throws.
  ASSERT_TRUE(m.policy->agree);
  m.policy->agree();
  m.settle(60);
  // Two openings and one agreement give one mail, so the sheet that was never accepted sent
  // nothing.
  EXPECT_EQ(m.service->sends, 1);
  ASSERT_NE(p->codeForm(), nullptr);
  EXPECT_EQ(p->codeForm()->description()->text(),
            "We sent a code to your o***e@example.com. Check your inbox.");
  // Across 960 and back: the stage, the address and the flag stay.
  m.fixture.width = 1280;
  m.app->resize(1280, 800);
  m.settle();
  ASSERT_NE(p->desktopView(), nullptr);
  EXPECT_FALSE(p->desktopView()->showsEmailStep());
  EXPECT_EQ(p->emailController()->text(), "one@example.com");
  EXPECT_TRUE(p->hasSubmitted());
  m.fixture.width = 420;
  m.app->resize(420, 860);
  m.settle();
  EXPECT_NE(p->codeForm(), nullptr);
}

// Widening a narrow sign-up page builds the wide view inside a shown page:
// the e-mail field must get its whole height there, above the agreement row.
TEST(SignUpPageTest, WideningShowsTheWholeEmailField) {
  Mounted m({420, 860});
  m.go("/SignUp");
  SignUp* p = m.page();
  ASSERT_NE(p, nullptr);
  m.fixture.width = 1280;
  m.app->resize(1280, 800);
  m.settle(60);
  ASSERT_NE(p->desktopView(), nullptr);
  EmailFormField* field = p->desktopView()->emailField();
  QWidget* box = p->desktopView()->agreementBox();
  const QWidget* column = field->parentWidget();
  // The size hint is the least the field needs; a smaller height would mean that the layout had
  // squeezed it.
  EXPECT_GE(field->height(), field->sizeHint().height());
  // The box may sit deeper in the tree than the field, so its top is first mapped into the
  // column's coordinates.
  EXPECT_LE(field->geometry().bottom(), box->mapTo(column, QPoint()).y())
      << "field " << field->geometry().bottom() << " box " << box->mapTo(column, QPoint()).y();
}

// The code step's title starts where the e-mail step's does; on a large
// screen its column stops at 420 and is centred.
TEST(SignUpPageTest, TheCodeStepStartsAtTheEmailStepsInset) {
  // Two phone widths, where the column fills the room, and one wide enough to reach the limit.
  for (const QSize size : {QSize(420, 860), QSize(375, 812), QSize(700, 900)}) {
    SCOPED_TRACE(size.width());
    Mounted m(size);
    m.fixture.width = size.width();
    m.go("/SignUp");
    SignUp* p = m.page();
    ASSERT_NE(p, nullptr);
    QWidget* emailTitle = findView<QWidget>(m.app.get(), "sign_up.title");
    ASSERT_NE(emailTitle, nullptr);
    // Measured on the e-mail step and not written as a number, so the test compares the two steps
    // with each other.
    const int inset = emailTitle->mapTo(m.app.get(), QPoint()).x();
    QLineEdit* field = p->narrowEmailField()->input()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, "one@example.com");
    pressKey(field, Qt::Key_Return);
    m.settle();
    ASSERT_TRUE(m.policy->agree);
    m.policy->agree();
    m.settle(60);
    ASSERT_NE(p->codeForm(), nullptr);
    QWidget* codeTitle = findView<QWidget>(p->codeForm(), "email_validate_form.title");
    ASSERT_NE(codeTitle, nullptr);
    // The room is what both insets leave. If the inset were 24, a width of 700 would leave 652:
    // the column stops at 420 and starts at 24 + 116 = 140. At 420 the room is 372, the column
    // fills it and starts at the inset.
    const int room = size.width() - 2 * inset;
    const int column = std::min(room, EmailValidateForm::kLargeScreenMaxWidth);
    EXPECT_EQ(codeTitle->mapTo(m.app.get(), QPoint()).x(), inset + (room - column) / 2);
    EXPECT_EQ(codeTitle->parentWidget()->width(), column);
  }
}

TEST(SignUpPageTest, MaskingKeepsTheDomainWhole) {
  struct Case {
    const char* email;
    const char* shown;
  };
  // The mask is the first letter, three stars and the last letter, whatever the length. A name of
  // one letter therefore shows it twice, and the stars do not tell how long the name is.
  const Case cases[] = {
      {"a@x.io", "a***a@x.io"}, {"ab@x.io", "a***b@x.io"}, {"long.name@mail.example", "l***e@mail.example"}};
  for (const Case& c : cases) {
    Mounted m({420, 860});
    EmailValidateFormParams fp;
    fp.email = c.email;
    auto* form = new EmailValidateForm(*m.fixture.container, fp, m.app.get());
    m.settle();
    EXPECT_EQ(form->description()->text(),
              QString("We sent a code to your %1. Check your inbox.").arg(c.shown));
    delete form;
  }
}

// The countdown on a fake clock.
struct Countdown {
  // Puts a countdown button into the mounted window and gives it the clock of this struct, so its
  // time moves only when a test calls seconds().
  explicit Countdown(Mounted& m, std::function<QCoro::Task<bool>()> resend) {
    CountdownButtonParams p;
    p.onResend = std::move(resend);
    // The callback holds this, so a Countdown has to stay where it was built.
    p.onResendSuccess = [this] { ++successes; };
    button = new CountdownButton(*m.fixture.container, p, m.app.get(), clock);
    button->show();
    m.settle();
  }
  void seconds(int n) {
    // Moves in steps of one second, so that every tick comes due separately, and settles once at
    // the end.
    for (int i = 0; i < n; ++i) clock.advance(std::chrono::seconds(1));
    ShellFixture::settle();
  }
  // The window that parents the button outlives this clock, so a test deletes the button before
  // its Countdown goes out of scope.
  FakeClock clock;
  CountdownButton* button = nullptr;
  int successes = 0;
};

// A free coroutine and not a coroutine lambda: its parameters are copied into the coroutine's
// frame, whereas captures would live only as long as the lambda object.
QCoro::Task<bool> answer(int* calls, bool ok) {
  ++*calls;
  co_return ok;
}

TEST(CountdownButtonTest, ResendReturnsAfter61SecondsAndRestartsOnlyOnSuccess) {
  Mounted m({420, 860});
  int calls = 0;
  bool ok = false;
  // ok is captured by reference and read at each resend, so setting it later changes the next
  // answer.
  Countdown c(m, [&calls, &ok] { return answer(&calls, ok); });
  EXPECT_TRUE(c.button->isCounting());
  EXPECT_EQ(c.button->label()->text(), "Resend (60s)");
  // Sixty steps bring the label from 60 to 0, and 0 is still shown as a running second. The
  // sixty-first step ends the count.
  c.seconds(60);
  EXPECT_EQ(c.button->label()->text(), "Resend (0s)");
  EXPECT_TRUE(c.button->isCounting());
  c.seconds(1);
  ASSERT_FALSE(c.button->isCounting());
  EXPECT_TRUE(c.button->resendButton()->isVisible());
  // A failed resend: "Resend" again at once, no countdown.
  QTest::mouseClick(c.button->resendButton(), Qt::LeftButton);
  ShellFixture::settle();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(c.button->isCounting());
  EXPECT_FALSE(c.button->isResending());
  EXPECT_EQ(c.successes, 0);
  // Two quick taps (past the 500 ms throttle), one resend; success restarts at 60.
  c.clock.advance(Milliseconds(600));
  ok = true;
  QTest::mouseClick(c.button->resendButton(), Qt::LeftButton);
  QTest::mouseClick(c.button->resendButton(), Qt::LeftButton);
  ShellFixture::settle();
  // One call from the failed resend and one from the double tap; the second tap added none.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(c.successes, 1);
  EXPECT_TRUE(c.button->isCounting());
  EXPECT_EQ(c.button->secondsLeft(), 60);
  // The widget gone: its timer goes with it.
  delete c.button;
  // Time runs on past a whole countdown with the button deleted: a timer left on the clock would
  // fire into freed memory here.
  c.seconds(70);
}

// Reads every card below root, whether it is visible or not.
QStringList toastTexts(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>())
    if (auto* card = dynamic_cast<ToastCard*>(w)) out << card->message();
  return out;
}

TEST(CountdownButtonTest, OnlyTheNarrowCodeFormConfirmsAResend) {
  Mounted m({420, 860});
  auto controller = m.fixture.container->read(signUpControllerProvider.notifier());
  // Both forms are built by hand here and not reached by typing an address, so the address is put
  // into the controller's form data directly.
  controller->addFormData({{"email", "z@x.io"}});
  FakeClock clock;
  EmailValidateFormParams fp;
  fp.email = "z@x.io";
  auto* narrow = new EmailValidateForm(*m.fixture.container, fp, m.app.get(), clock);
  DesktopSignUpViewParams dp;
  // Makes the wide view open on the code step, where its countdown is.
  dp.state.stage = SignUpStage::verifyEmail;
  // The view is given a pointer to this controller, so the controller has to outlive it; the view
  // is deleted by hand at the end of the test.
  TextController email("z@x.io");
  dp.emailController = &email;
  auto* wide = new DesktopSignUpView(*m.fixture.container, dp, m.app.get(), clock);
  narrow->show();
  wide->show();
  m.settle();
  // Both forms share the clock, so these 61 steps finish both countdowns at once.
  for (int i = 0; i < 61; ++i) clock.advance(std::chrono::seconds(1));
  m.settle();
  ASSERT_FALSE(wide->countdown()->isCounting());
  // The wide form goes first: the narrow one raises the toast, and that card could still be in the
  // tree when its absence is checked.
  QTest::mouseClick(wide->countdown()->resendButton(), Qt::LeftButton);
  m.settle(60);
  EXPECT_EQ(m.service->sends, 1);
  EXPECT_TRUE(wide->countdown()->isCounting());
  EXPECT_FALSE(toastTexts(m.app.get()).contains("Verification code resent."));
  ASSERT_FALSE(narrow->countdown()->isCounting());
  QTest::mouseClick(narrow->countdown()->resendButton(), Qt::LeftButton);
  m.settle(60);
  EXPECT_EQ(m.service->sends, 2);
  EXPECT_TRUE(toastTexts(m.app.get()).contains("Verification code resent."));
  delete narrow;
  delete wide;
}

TEST(ReferCodeFormTest, PrefillIsTrimmedAndCut) {
  struct Case {
    const char* given;
    const char* shown;
    bool complete;
  };
  // Spaces go before the cut to six: "  ABCDEFGH " becomes ABCDEFGH and then ABCDEF. Cutting first
  // would have kept two of the spaces. Only a code of full length counts as complete.
  const Case cases[] = {
      {"  ABCDEFGH ", "ABCDEF", true}, {"ABC123", "ABC123", true}, {"AB", "AB", false}, {"", "", false}};
  Mounted m({420, 860});
  // Keep the button's background from a complete and from an incomplete case, to be compared after
  // the loop.
  std::optional<QColor> completeLook, incompleteLook;
  for (const Case& c : cases) {
    ReferCodeForm form(*m.fixture.container, *m.app->router(), QString(c.given), true);
    EXPECT_EQ(form.codeController()->text(), c.shown) << c.given;
    EXPECT_EQ(form.isComplete(), c.complete) << c.given;
    // An incomplete code leaves "Continue" without an action: it shows the
    // disabled colours, not a normal button that does nothing.
    EXPECT_EQ(static_cast<bool>(form.continueButton()->qeltParams().onPressed), c.complete) << c.given;
    (c.complete ? completeLook : incompleteLook) = form.continueButton()->look().background;
  }
  // Both kinds must have occurred, or reading the colours below would use an empty optional.
  ASSERT_TRUE(completeLook && incompleteLook);
  EXPECT_NE(*completeLook, *incompleteLook) << "the incomplete form's button looks enabled";
}

TEST(DesktopSignUpViewTest, CodeBoxesStartTheColumnAndStopAt335) {
  Mounted m({1280, 800});
  m.go("/SignUp");
  DesktopSignUpView* v = m.page()->desktopView();
  ASSERT_NE(v, nullptr);
  QTest::keyClicks(v->emailField()->input()->lineEdit(), "newcomer@example.com");
  QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
  QTest::mouseClick(v->continueButton(), Qt::LeftButton);
  m.settle(200);
  ASSERT_FALSE(v->showsEmailStep());
  auto* column = v->findChild<QWidget*>("desktop_sign_up_view.column");
  ASSERT_NE(column, nullptr);
  const QRect c(column->mapTo(v, QPoint()), column->size());
  EXPECT_EQ(c.width(), 354);
  // Integer centres of an odd and an even width can differ by one pixel, hence the tolerance.
  EXPECT_LE(std::abs(c.center().x() - v->rect().center().x()), 1);
  // The six 48 boxes at most 335 wide, from the column's start.
  QWidget* first = v->pinCode()->findChild<QWidget*>("zorva_pin_code.digit_0");
  QWidget* last = v->pinCode()->findChild<QWidget*>("zorva_pin_code.digit_5");
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->mapTo(v, QPoint()).x(), c.left());
  // Six boxes of 48 take 288, which leaves 47 for the five gaps between them. The row ends at 335
  // and does not stretch to the column's 354.
  EXPECT_EQ(last->mapTo(v, QPoint(last->width(), 0)).x(), c.left() + 335);
  EXPECT_EQ(first->size(), QSize(48, 48));
}

TEST(SignUpSuccessTest, PlanetPlacementAndLabels) {
  // 600 x 599 is not a large screen; 600 x 600 is.
  EXPECT_FALSE(QeltWindowSizeClass::fromSize({600, 599}).useLargeScreenScale());
  EXPECT_TRUE(QeltWindowSizeClass::fromSize({600, 600}).useLargeScreenScale());
  struct Case {
    QSizeF page;
    bool large;
    QRectF expected;
  };
  // The small layout scales a 375 x 812 frame by the page's height and centres it. At 375 x 1624
  // the factor is 2, so the frame is 750 wide and the left edge is (375 - 750) / 2 - 160 = -347.5.
  // At 600 x 599 it is 599 / 812, about 0.738, and the left edge comes to about 102.7.
  const Case cases[] = {
      {{375, 812}, false, QRectF(-80, 538, 567, 312)},
      {{768, 1024}, true, QRectF(20, 709, 620, 360)},
      // Twice as high: twice the size, the frame centred.
      {{375, 1624}, false, QRectF((375 - 750) / 2.0 - 160, 1076, 1134, 624)},
      {{600, 599},
       false,
       QRectF((600 - 375 * 599 / 812.0) / 2 - 80 * 599 / 812.0, 538 * 599 / 812.0, 567 * 599 / 812.0,
              312 * 599 / 812.0)},
  };
  for (const Case& c : cases) {
    const QRectF r = planetPictureRect(c.page, c.large);
    EXPECT_NEAR(r.left(), c.expected.left(), 1e-6);
    EXPECT_NEAR(r.top(), c.expected.top(), 1e-6);
    EXPECT_NEAR(r.width(), c.expected.width(), 1e-6);
    EXPECT_NEAR(r.height(), c.expected.height(), 1e-6);
  }
  struct Label {
    bool isNewUser;
    std::optional<bool> gift;
    bool getStarted;
  };
  // "Get started" is only for a new user who is known to have no gift. While the gift is unknown,
  // the other label shows.
  const Label labels[] = {
      {true, false, true}, {true, true, false}, {false, false, false}, {true, std::nullopt, false}};
  for (const Label& l : labels) EXPECT_EQ(showsGetStarted(l.isNewUser, l.gift), l.getStarted);
}

TEST(SignUpSuccessTest, GapAndArtworkFollowTheLargeScreen) {
  // One pixel of height apart, on the two sides of the large-screen limit at the same width.
  for (QSize size : {QSize(600, 599), QSize(600, 600)}) {
    Mounted m(size);
    m.fixture.auth().set(true);
    m.go("/SignUpSuccess?is-new-user=true");
    auto* page = findView<SignUpSuccess>(m.app.get(), "sign_up_success");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->isLargeScreen(), size.height() >= 600);
    EXPECT_EQ(page->titleGap(), size.height() >= 600 ? 90 : 44);
    EXPECT_TRUE(
        page->twinkle()->params().assetPath.contains(size.height() >= 600 ? "-tablet" : "star.lottie"));
  }
}

// WCAG contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
  // Undoes the sRGB curve for each channel and weights the results to get the relative luminance,
  // from 0 for black to 1 for white. Alpha is ignored, so the colours have to be opaque.
  const auto lum = [](const QColor& c) {
    const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double x = lum(a), y = lum(b);
  // Lighter over darker, so the order of the arguments does not matter. Equal colours give 1, and
  // black on white gives 1.05 / 0.05 = 21.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(SignUpSuccessTest, LayersStackBackToFrontAndTheAnimationSitsUnderTheTitle) {
  // Both locales, since the text's height decides where the animation starts, and windows 720
  // high, where it has to shrink.
  const std::pair<AppLocale, QSize> cases[] = {{AppLocale::en, {420, 860}},     {AppLocale::en, {1280, 800}},
                                               {AppLocale::zhHans, {420, 860}}, {AppLocale::zhHans, {1280, 800}},
                                               {AppLocale::en, {1024, 720}},    {AppLocale::zhHans, {1280, 720}}};
  for (const auto& [locale, size] : cases) {
    const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                             (locale == AppLocale::en ? " en" : " zh_hans");
    Mounted m(size, locale);
    m.fixture.auth().set(true);
    m.go("/SignUpSuccess?is-new-user=true");
    auto* page = findView<SignUpSuccess>(m.app.get(), "sign_up_success");
    ASSERT_NE(page, nullptr) << name;
    auto* title = page->findChild<QLabel*>("sign_up_success.title");
    auto* subtitle = page->findChild<QLabel*>("sign_up_success.subtitle");
    ASSERT_TRUE(title && subtitle) << name;
    QWidget* content = title->parentWidget();
    auto* success = page->findChild<LottieAnimation*>("sign_up_success.animation");
    ASSERT_NE(success, nullptr) << name;
    LottieAnimation* twinkle = page->twinkle();

    // The twinkle covers the page and takes no input; the content lies above
    // it, the success animation below it.
    EXPECT_EQ(twinkle->geometry(), page->rect()) << name;
    EXPECT_TRUE(twinkle->testAttribute(Qt::WA_TransparentForMouseEvents)) << name;
    EXPECT_TRUE(success->testAttribute(Qt::WA_TransparentForMouseEvents)) << name;
    // Qt keeps sibling widgets in stacking order: a later child is drawn over an earlier one. The
    // index in this list therefore tells which layer is on top.
    const QObjectList order = page->children();
    EXPECT_LT(order.indexOf(success), order.indexOf(twinkle)) << name;
    EXPECT_LT(order.indexOf(twinkle), order.indexOf(content)) << name;

    // 220 x 320, centred, whole on the page, a fifth of its height below the
    // title block (title, subtitle and the gap after them); on a window 720
    // high it keeps its shape but shrinks to stay above the buttons.
    const QRect box = success->geometry();
    if (size.height() >= 800) {
      EXPECT_EQ(box.size(), QSize(220, 320)) << name;
    } else {
      EXPECT_LT(box.height(), 320) << name;
      EXPECT_GE(box.height(), 160) << name;
      // Scales the width back up to a height of 320. A box of 110 x 160 gives 220 again; the
      // tolerance of 2 takes up the rounding to whole pixels.
      EXPECT_NEAR(box.width() * 320.0 / box.height(), 220, 2) << name;
    }
    EXPECT_LE(std::abs(box.center().x() - page->rect().center().x()), 1) << name;
    EXPECT_TRUE(page->rect().contains(box)) << name;
    // The lower edge of the title block in page coordinates, with the gap counted in, because the
    // animation hangs from there.
    const int blockBottom = subtitle->mapTo(page, QPoint(0, subtitle->height())).y() + page->titleGap();
    // At the full height of 320 the animation starts 64 below the block; at 160 it would start 32
    // below.
    EXPECT_NEAR(box.top(), blockBottom + box.height() / 5.0, 1) << name;
    // The animation may reach down to the first button but not behind it.
    EXPECT_LE(box.bottom(), page->proButton()->mapTo(page, QPoint()).y()) << name;

    // Both labels read well on their buttons.
    for (QeltButton* b : {page->proButton(), page->homeButton()})
      EXPECT_GE(contrast(b->drawnForeground(), b->drawnBackground()), 4.5)
          << name << " " << b->objectName().toStdString();
  }
}

TEST(OnboardingTest, ExploreNowRecordsTheVisitThenOpensSignUp) {
  Mounted m({420, 860});
  m.go("/Home");
  // Pushed over Home and not opened with go, so that there is a page below it, as when it appears
  // in use.
  m.app->router()->push("/OnboardingBottomSheet");
  m.settle();
  auto* sheet = findView<OnboardingBottomSheet>(m.app.get(), "onboarding_bottom_sheet");
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet->exploreButton(), Qt::LeftButton);
  m.settle(60);
  EXPECT_TRUE(m.fixture.container->read(Preferences::onboardingShown));
  EXPECT_TRUE(m.app->router()->currentLocation().startsWith("/SignUp"));
  // A restart reads the same file: the page is not due again.
  const QString prefs = m.prefsDir.filePath("prefs.json");
  // A second container that shares nothing with the first but the path, so what it reads must have
  // been written to disk.
  ProviderContainer restarted({preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; })});
  // The preferences load asynchronously. They are awaited first, because the read below is
  // immediate.
  test::runTask(readFuture(restarted, sharedPreferencesProvider));
  EXPECT_TRUE(restarted.read(Preferences::onboardingShown));
}

TEST(OnboardingTest, CloseRecordsTheVisitAndPops) {
  Mounted m({420, 860});
  m.go("/Home");
  m.app->router()->push("/OnboardingBottomSheet");
  m.settle();
  auto* sheet = findView<OnboardingBottomSheet>(m.app.get(), "onboarding_bottom_sheet");
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  m.settle(60);
  EXPECT_TRUE(m.fixture.container->read(Preferences::onboardingShown));
  // The sheet was pushed over Home, so popping it uncovers Home; unlike "Explore now", closing
  // does not lead to sign-up.
  EXPECT_EQ(m.app->router()->currentLocation(), "/Home");
}

// The pages with one form for every width keep it in a centred column as
// wide as the desktop sign-up column on a desktop window, and use the whole
// width below it.
TEST(OneFormPagesTest, OnTheDesktopTheFormKeepsToACentredColumn) {
  struct Case {
    int width;
    bool column;
  };
  // 960 is included as the narrowest width that still gets the column.
  for (const Case c : {Case{1280, true}, Case{1024, true}, Case{960, true}, Case{420, false}}) {
    SCOPED_TRACE(c.width);
    Mounted m({c.width, 800});
    // Maps the widget into the window and judges it by the current case. Its ASSERT leaves only
    // the lambda, so the remaining widgets are still checked.
    const auto check = [&](const char* name) {
      QWidget* w = findView<QWidget>(m.app.get(), name);
      ASSERT_NE(w, nullptr) << name;
      const QRect r(w->mapTo(m.app.get(), QPoint(0, 0)), w->size());
      if (c.column) {
        // As wide as the sign-up page's column, so that nothing moves
        // sideways from one page to the next.
        EXPECT_NEAR(r.width(), 354, 1) << name;
        EXPECT_NEAR(r.center().x(), c.width / 2, 2) << name;
      } else {
        // Below the desktop width the widget may lose at most 24 on either side: at 420 it must be
        // 372 or wider.
        EXPECT_GE(r.width(), c.width - 2 * 24) << name;
      }
    };
    m.go("/ReferCode?is-new-user=true");
    m.settle(100);
    check("refer_code_form.continue");
    check("refer_code_form.skip");
    check("refer_code_form.field");
    // The invite page was opened signed out; the sign-in comes only before the welcome page.
    m.fixture.auth().set(true);
    m.go("/SignUpSuccess?is-new-user=true");
    m.settle(200);
    check("sign_up_success.pro");
    check("sign_up_success.home");
    m.go("/Home");
    m.app->router()->push("/OnboardingBottomSheet");
    m.settle(200);
    check("onboarding_bottom_sheet.explore");
  }
}

// On a short narrow window the buttons sit on a white footer the width of
// the page, at its foot: the background's pictures never show behind them.
TEST(SignUpViewsPng, NarrowPagesHoldTheirButtonsOnAWhiteFooter) {
  Mounted m({420, 560});
  // Each page with the object name of its footer and the name of its picture.
  const struct {
    const char* location;
    const char* footer;
    const char* png;
  } pages[] = {{"/SignUp", "sign_up.footer", "sign_up_email_short_en_420x560"},
               {"/ReferCode?is-new-user=true&referral-code=AB12CD", "refer_code_form.footer",
                "invite_short_en_420x560"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.location);
    m.go(page.location);
    m.settle(100);
    auto* footer = findView<QWidget>(m.app.get(), page.footer);
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(footer->isVisible());
    auto* background = footer->parentWidget();
    // Climbs from the footer to the page's background, since the footer may be nested at some
    // depth. It ends with null if there is no such ancestor.
    while (background && background->objectName() != "cloud_cat_background")
      background = background->parentWidget();
    ASSERT_NE(background, nullptr);
    const QRect box(footer->mapTo(background, QPoint(0, 0)), footer->size());
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.width(), background->width());
    // QRect::bottom() is top + height - 1, so the background's last row is height() - 1.
    EXPECT_EQ(box.bottom(), background->height() - 1);
    const QImage shot = footer->grab().toImage();
    // Its corners are plain white, whatever lies behind.
    for (const QPoint at :
         {QPoint(1, 1), QPoint(shot.width() - 2, 1), QPoint(shot.width() - 2, shot.height() - 2)})
      EXPECT_EQ(shot.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
    m.grab(page.png);
  }
}

// Walks through sign-up, invite, welcome and onboarding once for each locale and size, and saves a
// picture at each stop. The pictures are for looking at; nothing here compares them.
TEST(SignUpViewsPng, EveryPageInBothLocales) {
  const std::pair<AppLocale, QString> locales[] = {{AppLocale::en, "en"}, {AppLocale::zhHans, "zh_hans"}};
  for (const auto& [locale, tag] : locales) {
    for (QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(420, 860)}) {
      const QString suffix = QString("%1_%2x%3").arg(tag).arg(size.width()).arg(size.height());
      // The last argument keeps the real policy sheet, so the narrow walk can show it and press
      // its button.
      Mounted m(size, locale, true);
      m.go("/SignUp");
      m.grab("sign_up_email_" + suffix);
      SignUp* p = m.page();
      if (size.width() >= 960) {
        DesktopSignUpView* v = p->desktopView();
        // Pressed before anything is ticked, to catch the red agreement state. The address and the
        // tick that follow then let the same page go on.
        QTest::mouseClick(v->continueButton(), Qt::LeftButton);
        m.settle();
        m.grab("sign_up_email_agreement_error_" + suffix);
        QTest::keyClicks(v->emailField()->input()->lineEdit(), "newcomer@example.com");
        QTest::mouseClick(v->agreementBox(), Qt::LeftButton);
        QTest::mouseClick(v->continueButton(), Qt::LeftButton);
      } else {
        QLineEdit* field = p->narrowEmailField()->input()->lineEdit();
        QTest::keyClicks(field, "newcomer@example.com");
        m.settle(150);
        QTest::mouseClick(p->nextButton(), Qt::LeftButton);
        m.settle(400);
        m.grab("sign_up_policy_sheet_" + suffix);
        auto* agree = findView<QeltButton>(m.app.get(), "policy_bottom_sheet.agree");
        ASSERT_NE(agree, nullptr);
        QTest::mouseClick(agree, Qt::LeftButton);
      }
      m.settle(200);
      m.grab("sign_up_code_" + suffix);
      if (size.width() < 960) {
        // No code is typed in this walk, so nothing else would open this sheet; it is pushed
        // directly.
        LoadingBottomSheetRoute sheet;
        // The title is handed in by whoever pushes the sheet, so it has to be picked for the
        // locale here.
        sheet.title = tag == "en" ? QString("Verifying…") : QString("正在验证…");
        sheet.push(*m.app->router());
        m.settle(400);
        m.grab("sign_up_verifying_sheet_" + suffix);
      }
      m.go("/ReferCode?is-new-user=true&referral-code=AB12CD");
      m.settle(100);
      m.grab("invite_" + suffix);
      // Set between the invite and the welcome page, which is where a newcomer is signed in.
      m.fixture.auth().set(true);
      m.go("/SignUpSuccess?is-new-user=true");
      m.settle(400);
      m.grab("welcome_" + suffix);
      m.go("/Home");
      m.app->router()->push("/OnboardingBottomSheet");
      m.settle(400);
      m.grab("onboarding_" + suffix);
    }
  }
}

}  // namespace
}  // namespace zorva
