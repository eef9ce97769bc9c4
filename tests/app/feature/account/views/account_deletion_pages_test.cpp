/*
 * Drives the narrow-window deletion pages from reason through confirmation to code entry, with
 * clicks and key presses on an app mounted at 420 x 860. start signs in, loads the user and pushes
 * the reason page; tests that go further press the pages' buttons and wait for the next page
 * before touching its widgets. A typed code has to equal the deletionCode set in start, unless a
 * scripted failure answers it. What was sent is read back from the last recorded DELETE body. A
 * parameterised suite grabs the pages per locale.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

#include "account_views_test.h"
#include "component/asset/svg_image.h"
#include "component/button/qelt_button.h"
#include "components/pin_code/zorva_pin_code.h"
#include "feature/sign_up/presentation/view/email_validate_form.h"
#include "feature/user/presentation/account_deletion_pages.h"
#include "feature/user/presentation/user_controller.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class AccountDeletionPagesTest : public AccountViewsTest {
 protected:
  void start(AppLocale locale = AppLocale::en) {
    // Set before mount, so the pages are built with this locale's texts from the start.
    setLocale(locale);
    signInWith(userJson(), json::array({deviceJson(1)}));
    setAccount({{"deletionCode", "135790"}});
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(420, 860));
    router().push("/AccountDeletionReason");
    ASSERT_TRUE(waitFor([&] { return findShown<AccountDeletionReasonPage>(app.get()) != nullptr; }));
    settle();
  }
  QWidget* named(const QString& n) { return findShown<QWidget>(app.get(), n); }
  // Returns void because a fatal assertion needs it. Such an assertion leaves just this helper,
  // and the calling test runs on.
  void typeCode(const QString& code) {
    auto* form = findShown<EmailValidateForm>(app.get());
    ASSERT_NE(form, nullptr);
    form->pinCode()->input()->field()->setFocus();
    QTest::keyClicks(form->pinCode()->input()->field(), code);
    settle();
  }
  json lastDeletion() {
    return json::parse(lastRequest("DELETE", "/api/v1/private/users/me")["body"].get<std::string>());
  }
};

TEST_F(AccountDeletionPagesTest, ReasonConfirmCodeThenHomeWithTheSheetClosed) {
  start();
  auto* reason = findShown<AccountDeletionReasonPage>(app.get());
  EXPECT_TRUE(static_cast<QeltButton*>(named("account_deletion_reason.next"))->qeltParams().disabled);
  click(named("account_deletion_reason.row.POOR_CONNECTION_EXPERIENCE"));
  // The selected row's mark is the active radio picture, the others the plain one.
  for (const char* row :
       {"account_deletion_reason.row.POOR_CONNECTION_EXPERIENCE", "account_deletion_reason.row.OTHER"}) {
    const bool selected = QString(row).endsWith("POOR_CONNECTION_EXPERIENCE");
    // Each row owns both pictures and toggles their visibility: with POOR_CONNECTION_EXPERIENCE
    // selected, its active mark shows and its plain one hides, and OTHER is the reverse.
    auto* active = named(row)->findChild<SvgImage*>("account_deletion_reason.radio_active");
    auto* plain = named(row)->findChild<SvgImage*>("account_deletion_reason.radio");
    ASSERT_TRUE(active && plain) << row;
    EXPECT_EQ(QString(active->image().path), "assets/svg/radio--active.svg");
    EXPECT_EQ(active->isVisible(), selected) << row;
    EXPECT_EQ(plain->isVisible(), !selected) << row;
  }
  // Focus is enough to change the choice here, while in the desktop dialog focus alone selects
  // nothing.
  reason->reasonField()->setFocus();
  settle();
  EXPECT_EQ(reason->selectedReason(), AccountDeletionReason::other) << "focusing the field selects other";
  // The outer spaces are typed to be trimmed: the request has to carry "slow nodes".
  QTest::keyClicks(reason->reasonField(), "  slow nodes  ");
  click(named("account_deletion_reason.next"));
  ASSERT_TRUE(waitFor([&] { return location() == "/AccountDeletionConfirm"; })) << location().toStdString();
  ASSERT_TRUE(waitFor([&] { return findShown<AccountDeletionConfirmPage>(app.get()) != nullptr; }));
  click(named("account_deletion_confirm.check"));
  click(named("account_deletion_confirm.submit"));
  ASSERT_TRUE(waitFor([&] { return location() == "/AccountDeletionVerification"; })) << location().toStdString();
  ASSERT_TRUE(waitFor([&] { return findShown<EmailValidateForm>(app.get()) != nullptr; }));
  settle();
  // One scripted failure with a delay: the sheet can be seen while the answer is pending, and the
  // second code then meets the normal backend.
  backend.script("DELETE", "/api/v1/private/users/me", 400, {{"code", "INVALID_VERIFICATION_CODE"}}, 1, 300);
  typeCode("111111");
  EXPECT_NE(named("account_deletion_verification.sheet"), nullptr);
  // The sheet has to close on failure too, or it would cover the field for the next try.
  ASSERT_TRUE(waitFor([&] { return named("account_deletion_verification.sheet") == nullptr; }));
  EXPECT_EQ(location(), "/AccountDeletionVerification") << "a failure stays on the page";
  auto* field = findShown<EmailValidateForm>(app.get())->pinCode()->input()->field();
  // The second code starts from an empty field, whatever the failed try left in it.
  QTest::keyClick(field, Qt::Key_Backspace);
  field->setText("");
  settle();
  typeCode("135790");
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  // Leaves time for the sheet to close after the page below it has been replaced.
  settle(100);
  EXPECT_EQ(named("account_deletion_verification.sheet"), nullptr) << "the sheet closed though the page is gone";
  EXPECT_TRUE(toastShown("Account deleted"));
  EXPECT_EQ(lastDeletion()["deletionReason"], "OTHER");
  EXPECT_EQ(lastDeletion()["deletionReasonText"], "slow nodes");
}

TEST_F(AccountDeletionPagesTest,
       TheReasonFieldGrowsFromThreeToFiveLinesTakes300CharactersAndAPressBesideDropsIt) {
  start();
  auto* reason = findShown<AccountDeletionReasonPage>(app.get());
  QPlainTextEdit* field = reason->reasonField();
  // Heights are derived from the field's own font, so the check holds for whatever font is in use.
  const int line = QFontMetrics(field->font()).lineSpacing();
  // The empty field already has the height of three lines, the base for the sums below.
  const int empty = field->height();
  // A widget gets keyboard focus only in an active window.
  app->activateWindow();
  field->setFocus();
  ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
  for (int lines = 2; lines <= 7; ++lines) {
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(field->height(), empty + line * (std::clamp(lines, 3, 5) - 3)) << lines << " lines";
  }
  // Counted in characters as a user sees them: an emoji of two code units is one.
  field->clear();
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // 301 emoji are 602 code units; keeping 300 of them leaves 600. A limit counted in code units
  // would have cut the text at 150 emoji.
  QString many;
  for (int i = 0; i < 301; ++i) many += emoji;
  field->setPlainText(many);
  settle();
  EXPECT_EQ(field->toPlainText(), many.left(600));
  // A press on the page beside the field takes the focus away, and keeps the text.
  field->setFocus();
  ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
  // The first visible label stands for the page area beside the field.
  QWidget* title = nullptr;
  for (auto* l : reason->findChildren<QLabel*>())
    if (l->isVisible() && !title) title = l;
  click(title);
  EXPECT_FALSE(field->hasFocus());
  EXPECT_EQ(field->toPlainText().size(), 600);
}

TEST_F(AccountDeletionPagesTest, SkipSendsPreferNotToSayWithoutText) {
  start();
  auto* reason = findShown<AccountDeletionReasonPage>(app.get());
  reason->reasonField()->setFocus();
  // The text must not survive Skip: the request is expected without deletionReasonText although
  // the field was filled.
  QTest::keyClicks(reason->reasonField(), "typed");
  click(named("account_deletion_reason.skip"));
  ASSERT_TRUE(waitFor([&] { return findShown<AccountDeletionConfirmPage>(app.get()) != nullptr; }));
  click(named("account_deletion_confirm.check"));
  click(named("account_deletion_confirm.submit"));
  ASSERT_TRUE(waitFor([&] { return findShown<EmailValidateForm>(app.get()) != nullptr; }));
  settle();
  typeCode("135790");
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  EXPECT_EQ(lastDeletion()["deletionReason"], "PREFER_NOT_TO_SAY");
  EXPECT_FALSE(lastDeletion().contains("deletionReasonText"));
}

// WithParamInterface adds just the parameter, as the base fixture already derives from
// ::testing::Test; TestWithParam would bring in Test a second time.
class AccountDeletionPagesPictures : public AccountDeletionPagesTest, public ::testing::WithParamInterface<AppLocale> {};

TEST_P(AccountDeletionPagesPictures, ThreePages) {
  start(GetParam());
  // Next stays disabled without a choice, so a row is selected before the first picture.
  click(named("account_deletion_reason.row.OTHER"));
  grab("account_deletion_reason_420x860", GetParam());
  click(named("account_deletion_reason.next"));
  ASSERT_TRUE(waitFor([&] { return findShown<AccountDeletionConfirmPage>(app.get()) != nullptr; }));
  click(named("account_deletion_confirm.check"));
  grab("account_deletion_confirm_420x860", GetParam());
  click(named("account_deletion_confirm.submit"));
  ASSERT_TRUE(waitFor([&] { return findShown<EmailValidateForm>(app.get()) != nullptr; }));
  // No code is typed, so the walk ends here and no deletion request is sent.
  grab("account_deletion_verification_420x860", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Locales, AccountDeletionPagesPictures, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
