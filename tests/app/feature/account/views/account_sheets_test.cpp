/*
 * Drives the user name sheet, the logout sheet and the desktop review dialog inside the mounted
 * app, over a scripted backend. Each test signs in before it mounts the app, then pushes a route
 * or starts the dialog's task, and judges the outcome by widget state, the router's location and
 * the recorded requests. Replies are scripted before the action that asks for them, so a test can
 * look at the state while a request is still out. A last, parameterised group saves pictures per
 * locale.
 */
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantAnimation>
#include <functional>
#include <set>

#include "account_views_test.h"
#include "component/button/qelt_button.h"
#include "component/form/text_controller.h"
#include "component/form/user_name_form_field.h"
#include "components/input/zorva_input.h"
#include "feature/user/presentation/desktop_review_dialog.h"
#include "feature/user/presentation/logout_bottom_sheet.h"
#include "feature/user/presentation/user_name_form_bottom_sheet.h"
#include "foundation/theme/zorva_curves.h"
#include "gen/translations.h"
#include "manual_animation_clock.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class AccountSheetsTest : public AccountViewsTest {
 protected:
  // Reads the button's own disabled parameter rather than QWidget::isEnabled(), which a custom
  // button need not keep in step.
  bool saveEnabled(UserNameFormBottomSheet* s) { return !s->saveButton()->qeltParams().disabled; }
  QLineEdit* nameEdit(UserNameFormBottomSheet* s) { return s->field()->input()->lineEdit(); }
};

TEST_F(AccountSheetsTest, UserNameSheetOpenedBeforeTheUserLoadsFillsInLaterAndSendsTheNameAsTyped) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  // Comes after signInWith(), which sets the account's own summary. The sheet has to open while
  // this reply is still out, or prefilled() would already be true below.
  backend.script("GET", "/api/v1/private/users/me/summary", 200, summaryJson(), 1, 800);
  mount(QSize(420, 860));
  router().push("/UserNameEditForm");
  ASSERT_TRUE(waitFor([&] { return findShown<UserNameFormBottomSheet>(app.get()) != nullptr; }));
  auto* sheet = findShown<UserNameFormBottomSheet>(app.get());
  EXPECT_FALSE(sheet->prefilled());
  EXPECT_FALSE(saveEnabled(sheet)) << "nothing to save before the user is at hand";
  // Calls the handler directly, past the disabled button: with no user loaded the handler itself
  // has to refuse, so the PATCH count stays 0.
  runTask(sheet->handleSubmitUsername());
  EXPECT_EQ(countRequests("PATCH", "/api/v1/private/users/me/profile/username"), 0);
  ASSERT_TRUE(waitFor([&] { return sheet->prefilled(); }));
  EXPECT_EQ(sheet->controller()->text(), "alice");
  EXPECT_FALSE(saveEnabled(sheet)) << "unchanged until edited";
  auto* edit = nameEdit(sheet);
  edit->setFocus();
  // Moves the caret to the end without selecting, so the x is appended ("alicex") and Backspace
  // takes just that away again ("alice").
  edit->end(false);
  QTest::keyClick(edit, 'x');
  QTest::keyClick(edit, Qt::Key_Backspace);
  settle();
  // The text equals the loaded name again, yet Save is enabled: having edited counts, not a
  // difference in the text.
  EXPECT_TRUE(saveEnabled(sheet));
  edit->selectAll();
  QTest::keyClicks(edit, QString(31, 'n'));
  settle();
  // The field keeps all 31 characters, so the length limit shows in Save's state and not as
  // cut-off input.
  EXPECT_EQ(edit->text().size(), 31);
  EXPECT_FALSE(saveEnabled(sheet)) << "31 characters";
  edit->selectAll();
  QTest::keyClicks(edit, "  bob  ");
  settle();
  ASSERT_TRUE(saveEnabled(sheet));
  // The reply has to stay out through the four inputs that follow. Each settles for 40 ms, so that
  // is about 160 ms before the location is checked.
  backend.script("PATCH", "/api/v1/private/users/me/profile/username", 200, json::object(), 1, 400);
  click(sheet->saveButton());
  EXPECT_TRUE(sheet->isSubmitting());
  // Nothing closes it while it saves: not Escape, its close button or the back.
  key(topRoute(), Qt::Key_Escape);
  click(findShown<QWidget>(sheet, "bottom_sheet.close"));
  key(sheet->saveButton(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(findShown<UserNameFormBottomSheet>(app.get()), sheet);
  EXPECT_EQ(location(), "/UserNameEditForm");
  // The reply may arrive now and the sheet closes by itself. From here on the sheet pointer may
  // dangle, so the remaining checks use the recorded request and the toast.
  ASSERT_TRUE(waitFor([&] { return findShown<UserNameFormBottomSheet>(app.get()) == nullptr; }));
  // The body is recorded as a string; parsing it makes the comparison independent of spacing. The
  // spaces around bob must survive.
  EXPECT_EQ(json::parse(
                lastRequest("PATCH", "/api/v1/private/users/me/profile/username")["body"].get<std::string>()),
            json({{"username", "  bob  "}}));
  EXPECT_TRUE(toastShown("Saved successfully"));
}

TEST_F(AccountSheetsTest, UserNameSheetKeepsTheScaffoldSidesAndAPressBesideTheControlsDropsTheFocus) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  router().push("/UserNameEditForm");
  ASSERT_TRUE(waitFor([&] { return findShown<UserNameFormBottomSheet>(app.get()) != nullptr; }));
  auto* sheet = findShown<UserNameFormBottomSheet>(app.get());
  ASSERT_TRUE(waitFor([&] { return sheet->prefilled(); }));
  // 20 in from the sheet's sides, like every other sheet.
  EXPECT_EQ(sheet->field()->mapTo(sheet, QPoint(0, 0)).x(), 20);
  // Maps the point just past the button's right side: in a sheet 420 wide, an edge at 400 leaves
  // 420 - 400 = 20.
  EXPECT_EQ(sheet->width() - sheet->saveButton()->mapTo(sheet, QPoint(sheet->saveButton()->width(), 0)).x(),
            20);
  // QWidget::hasFocus() is true only in the active window, so without this the wait below could
  // time out.
  app->activateWindow();
  auto* edit = nameEdit(sheet);
  edit->setFocus();
  ASSERT_TRUE(waitFor([&] { return edit->hasFocus(); }));
  // The free space between the field and Save.
  QWidget* body = sheet->field()->parentWidget();
  // Eight pixels above Save's top, in the body's coordinates because click() takes a point
  // relative to the widget it presses.
  const QPoint gap(body->width() / 2, sheet->saveButton()->mapTo(body, QPoint(0, 0)).y() - 8);
  click(body, gap);
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_EQ(location(), "/UserNameEditForm");
}

TEST_F(AccountSheetsTest, LogoutSheetEnterClosesWithoutSigningOutAndConfirmSignsOutOnce) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  router().push("/LogoutBottomSheet");
  ASSERT_TRUE(waitFor([&] { return findShown<LogoutBottomSheet>(app.get()) != nullptr; }));
  auto* sheet = findShown<LogoutBottomSheet>(app.get());
  ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->confirmButton(); }));
  // Return on the focused confirm button closes the sheet and sends no DELETE, whereas the mouse
  // click further down does sign out.
  key(sheet->confirmButton(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return findShown<LogoutBottomSheet>(app.get()) == nullptr; }));
  EXPECT_EQ(countRequests("DELETE", "/api/v1/private/auth/sessions"), 0);

  router().push("/LogoutBottomSheet");
  ASSERT_TRUE(waitFor([&] { return findShown<LogoutBottomSheet>(app.get()) != nullptr; }));
  // The second push shows a new sheet, so the pointer is fetched again; the old one belongs to the
  // closed sheet.
  sheet = findShown<LogoutBottomSheet>(app.get());
  backend.script("DELETE", "/api/v1/private/auth/sessions", 204, json::object(), 1, 300);
  click(sheet->confirmButton());
  EXPECT_TRUE(sheet->isLoggingOut());
  EXPECT_FALSE(sheet->confirmButton()->isVisible()) << "the progress replaced the buttons";
  // The button is hidden by now, so confirm() is called directly, twice, while the first sign-out
  // is in flight. Both calls must be dropped.
  sheet->confirm();
  sheet->confirm();
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; }, 8000)) << location().toStdString();
  // Gives a surplus DELETE time to reach the backend before the count is taken.
  settle(300);
  EXPECT_EQ(countRequests("DELETE", "/api/v1/private/auth/sessions"), 1);
}

TEST_F(AccountSheetsTest, LogoutSheetResizesTowardsItsBottomEdgeAndFollowsTheLocale) {
  // The fixture's SetUp() turns animations off and this test needs them. TearDown() sets the same
  // value, so nothing has to be restored here.
  ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  // The sheet's animations step on this clock, so every resize has its
  // frames however loaded the machine is.
  ManualAnimationClock clock;
  // Each turn moves the animation clock 16 ms and runs the event loop for 1 ms, so 400 turns cover
  // 6400 ms of animation. The closing done() also catches a condition met by the last frame.
  const auto animateUntil = [&](const std::function<bool()>& done) {
    for (int frame = 0; frame < 400 && !done(); ++frame) {
      clock.advanceBy(16);
      settle(1);
    }
    return done();
  };
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  router().push("/LogoutBottomSheet");
  ASSERT_TRUE(animateUntil([&] { return findShown<LogoutBottomSheet>(app.get()) != nullptr; }));
  auto* sheet = findShown<LogoutBottomSheet>(app.get());
  QWidget* surface = sheet->parentWidget();
  // The sheet has risen once its bottom edge sits on the window's.
  ASSERT_TRUE(animateUntil([&] { return surface->geometry().bottom() == app->height() - 1; }));
  // Measured once the sheet has risen; the shrink must start from exactly this height.
  const int confirming = sheet->height();
  QWidget* confirmation = sheet->confirmButton()->parentWidget();
  // Found before the sign-out starts, since findChild() returns hidden widgets too. The lambda
  // below keeps this pointer.
  auto* progress = sheet->findChild<QWidget*>("logout_sheet.progress");
  ASSERT_NE(progress, nullptr);
  // Every frame of the resize keeps the content on the sheet's bottom edge.
  std::set<int> heights;
  bool anchored = true;
  // Passing the sheet as context ends the connection with the sheet, so the lambda can't run on a
  // deleted one.
  QObject::connect(sheet->resizeAnimation(), &QVariantAnimation::valueChanged, sheet, [&] {
    heights.insert(sheet->height());
    QWidget* shown = sheet->isLoggingOut() ? progress : confirmation;
    // QRect::bottom() is the last row inside, hence the - 1. In a sheet 200 high the content must
    // end at row 175, with 24 below it. One bad frame leaves the flag false for good.
    anchored = anchored && shown->geometry().bottom() == sheet->height() - 1 - 24 &&
               surface->geometry().bottom() == app->height() - 1;
  });

  // The sign-out's answer waits until the sheet has shrunk.
  const std::string sessions = "/api/v1/private/auth/sessions";
  // A 500 makes the sign-out fail, so the sheet returns to its confirmation instead of the app
  // going to Home.
  backend.script("DELETE", sessions, 500, json::object());
  backend.hold(sessions);
  click(sheet->confirmButton());
  ASSERT_TRUE(sheet->isLoggingOut());
  EXPECT_EQ(sheet->resizeAnimation()->duration(), 250);
  EXPECT_EQ(sheet->resizeAnimation()->easingCurve(), ui::easeInOut());
  EXPECT_EQ(sheet->resizeAnimation()->startValue().toInt(), confirming);
  // 250 ms in steps of 16 ms takes 16 frames, well within the 400 that animateUntil() allows.
  ASSERT_TRUE(animateUntil([&] { return sheet->resizeAnimation()->state() == QAbstractAnimation::Stopped; }));
  const int signingOut = sheet->height();
  EXPECT_LT(signingOut, confirming);
  // The set drops repeats, and start and end give at most two heights, so a third proves a step in
  // between.
  EXPECT_GT(heights.size(), 2u) << "the height moves in steps, not at once";
  // The growth is counted on its own, while anchored goes on covering both directions.
  heights.clear();

  // A language change reaches the open sheet.
  setLocale(AppLocale::zhHans);
  const auto zh = buildTranslations(AppLocale::zhHans);
  EXPECT_EQ(sheet->findChild<QLabel*>("logout_sheet.loading")->text(),
            zh->pages().dialog().logout().loading());

  // The failure brings the confirmation back, grown to its full height again.
  backend.hold(sessions, false);
  // Waits in real time for the reply and leaves the animation clock alone; the next line then
  // steps the growth.
  ASSERT_TRUE(waitFor([&] { return !sheet->isLoggingOut(); }, 8000));
  ASSERT_TRUE(animateUntil([&] { return sheet->resizeAnimation()->state() == QAbstractAnimation::Stopped; }));
  // Compared with the shrunken height, not with confirming: the text is Chinese by now, so the
  // full height may differ.
  EXPECT_GT(sheet->height(), signingOut);
  EXPECT_GT(heights.size(), 2u);
  EXPECT_TRUE(anchored);
  EXPECT_EQ(sheet->findChild<QLabel*>("logout_sheet.title")->text(), zh->pages().dialog().logout().title());
  EXPECT_EQ(sheet->confirmButton()->qeltParams().text, zh->pages().dialog().logout().confirm());
  EXPECT_TRUE(sheet->confirmButton()->isVisible());
}

TEST_F(AccountSheetsTest, ReviewDialogLaterDoesNothingFeedbackOpensTheTicketPageFromReview) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  const QString before = location();
  // A QCoro task starts running when it is created, so this call opens the dialog. Holding the
  // task lets the test ask later whether it has ended.
  auto later = std::make_unique<QCoro::Task<>>(showDesktopReviewDialog(app.get(), *container));
  settle();
  ASSERT_NE(findShown<DesktopReviewDialog>(app.get()), nullptr);
  // The locale argument just picks the picture's suffix; it doesn't change the language on screen.
  grab("desktop_review_dialog_1280x800", AppLocale::en);
  click(findShown<QWidget>(app.get(), "desktop_review_dialog.later"));
  EXPECT_TRUE(waitFor([&] { return later->isReady(); }));
  EXPECT_EQ(location(), before);
  auto escape = std::make_unique<QCoro::Task<>>(showDesktopReviewDialog(app.get(), *container));
  settle();
  key(topRoute(), Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return escape->isReady(); }));
  EXPECT_EQ(location(), before);
  auto feedback = std::make_unique<QCoro::Task<>>(showDesktopReviewDialog(app.get(), *container));
  settle();
  click(findShown<QWidget>(app.get(), "desktop_review_dialog.feedback"));
  ASSERT_TRUE(waitFor([&] { return location().startsWith("/CreateTicket"); })) << location().toStdString();
  EXPECT_EQ(location(), "/CreateTicket?initial-type=Usage%20feedback&reference-type=from-review");
  router().pop();
  EXPECT_TRUE(waitFor([&] { return feedback->isReady(); }));
}

TEST_F(AccountSheetsTest, ReviewFeedbackInRussianPassesTheRussianCategory) {
  setLocale(AppLocale::ru);
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto feedback = std::make_unique<QCoro::Task<>>(showDesktopReviewDialog(app.get(), *container));
  settle();
  click(findShown<QWidget>(app.get(), "desktop_review_dialog.feedback"));
  ASSERT_TRUE(waitFor([&] { return location().startsWith("/CreateTicket"); })) << location().toStdString();
  // The query is parsed and decoded because Cyrillic may stand percent-encoded in the location.
  const QUrlQuery query(QUrl(location()).query());
  EXPECT_EQ(query.queryItemValue("initial-type", QUrl::FullyDecoded),
            QString::fromUtf8("Отзыв об использовании"));
  // The dialog's task waits for the ticket page; it ends before the window goes.
  router().pop();
  EXPECT_TRUE(waitFor([&] { return feedback->isReady(); }));
}

// Adds the locale parameter to the sheet fixture, so each TEST_P below runs once per locale.
class AccountSheetPicturesTest : public AccountSheetsTest, public ::testing::WithParamInterface<AppLocale> {};

TEST_P(AccountSheetPicturesTest, SheetsAndReviewDialog) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  router().push("/UserNameEditForm");
  ASSERT_TRUE(waitFor([&] {
    auto* s = findShown<UserNameFormBottomSheet>(app.get());
    // Waiting for the prefill as well puts the name into the picture, not an empty field.
    return s && s->prefilled();
  }));
  grab("user_name_sheet_420x860", locale);
  // Takes the name sheet away first, so the logout sheet isn't photographed on top of it.
  router().pop();
  settle();
  router().push("/LogoutBottomSheet");
  ASSERT_TRUE(waitFor([&] { return findShown<LogoutBottomSheet>(app.get()) != nullptr; }));
  grab("logout_sheet_420x860", locale);
}

TEST_P(AccountSheetPicturesTest, ReviewDialog) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto task = std::make_unique<QCoro::Task<>>(showDesktopReviewDialog(app.get(), *container));
  settle();
  // For English this writes the same file as the review dialog test above, so the later run's
  // picture stays.
  grab("desktop_review_dialog_1280x800", locale);
  key(topRoute(), Qt::Key_Escape);
}

// A locale added here needs its own tag in grab(): those without one fall back to "_zh_hans" and
// would overwrite these pictures.
INSTANTIATE_TEST_SUITE_P(Locales, AccountSheetPicturesTest,
                         ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
