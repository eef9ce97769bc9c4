/*
 * Tests the desktop deletion dialog as a stage machine: reason, confirmation, verification and
 * loading, which ends in closing or falls back to verification. open starts the dialog's
 * coroutine, keeps it in pending and has closed turn true when it ends. Tests click parts by
 * object name and compare the dialog's getters with what is drawn and what the backend received. A
 * failing answer has to be scripted before the click or key that sends the request. The text
 * helpers are checked separately, without a window.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "account_views_test.h"
#include "components/button/zorva_button.h"
#include "components/pin_code/zorva_pin_code.h"
#include "feature/user/presentation/account_deletion_texts.h"
#include "feature/user/presentation/desktop_account_deletion_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "gen/translations.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;
using Stage = AccountDeletionStage;
using Reason = AccountDeletionReason;

TEST(AccountDeletionTexts, FirstSentenceMarkersAndFreeText) {
  // The dot inside x.com has no space after it and does not end the sentence; the one after "com"
  // does.
  EXPECT_EQ(firstSentence("We sent a code to your a***e@x.com. Check your inbox."), "We sent a code to your a***e@x.com.");
  // The Chinese full stop is no end here, so the whole text is kept.
  EXPECT_EQ(firstSentence("验证码已发送至 a***e@x.com。请查收。"), "验证码已发送至 a***e@x.com。请查收。");
  EXPECT_EQ(firstSentence("No stop here"), "No stop here");
  // Both optionals are empty where no split is expected.
  struct Case {
    QString sentence;
    std::optional<QString> marker, before;
  };
  // The first row splits into "See the ", "Privacy Policy" and " for details.". In the third the
  // Chinese marker wins although it stands later, and in the fourth the first of two equal markers
  // is taken, so nothing comes before it.
  for (const Case& c : std::vector<Case>{
           {"See the Privacy Policy for details.", "Privacy Policy", "See the "},
           {"Nothing to link.", std::nullopt, std::nullopt},
           {"Privacy Policy and 《隐私政策》", "《隐私政策》", "Privacy Policy and "},
           {"Privacy Policy, again Privacy Policy", "Privacy Policy", ""},
       }) {
    const auto split = privacyPolicySplit(c.sentence);
    EXPECT_EQ(split.has_value(), c.marker.has_value()) << c.sentence.toStdString();
    // Guarded on both sides, so a mismatch fails the check above without reading an empty
    // optional.
    if (split && c.marker) {
      EXPECT_EQ(split->marker, *c.marker);
      EXPECT_EQ(split->before, *c.before);
      // The three pieces joined give back the sentence, so no character is lost or doubled.
      EXPECT_EQ(split->before + split->marker + split->after, c.sentence);
    }
  }
  // Text is kept for the reason "other" alone, and trimmed. Blank text becomes no value at all,
  // not an empty string.
  EXPECT_EQ(deletionReasonText(Reason::other, "  too slow  "), QString("too slow"));
  EXPECT_EQ(deletionReasonText(Reason::other, "   "), std::nullopt);
  EXPECT_EQ(deletionReasonText(Reason::priceNotSuitable, "text"), std::nullopt);
  EXPECT_EQ(deletionReasonText(std::nullopt, "text"), std::nullopt);
}

class AccountDeletionDialogTest : public AccountViewsTest {
 protected:
  void SetUp() override {
    AccountViewsTest::SetUp();
    signInWith(userJson(), json::array({deviceJson(1)}));
    setAccount({{"deletionCode", "246810"}});
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(1280, 800));
  }
  // Takes the task by value, so the coroutine frame owns it for as long as it runs. done has to
  // outlive the coroutine, which is why it points to a fixture member.
  static QCoro::Task<> run(QCoro::Task<> t, bool* done) {
    co_await std::move(t);
    *done = true;
  }
  // Gives null when the dialog is not shown after settling, so callers assert on the result before
  // using it.
  DesktopAccountDeletionDialog* open() {
    closed = false;
    pending = std::make_unique<QCoro::Task<>>(run(showDesktopAccountDeletionDialog(app.get(), *container), &closed));
    settle();
    return findShown<DesktopAccountDeletionDialog>(app.get());
  }
  QWidget* part(const QString& name) { return findShown<QWidget>(app.get(), "desktop_account_deletion." + name); }
  // A missing part, or one that is no ZorvaButton, also counts as not enabled, because
  // dynamic_cast yields null for both.
  bool enabled(const QString& name) {
    auto* b = dynamic_cast<ui::ZorvaButton*>(part(name));
    return b && b->params().enabled;
  }
  // There is no submit step: typing the last digit sends the deletion request.
  void typeCode(const QString& code) {
    auto* pin = findShown<ui::ZorvaPinCode>(app.get(), "desktop_account_deletion.pin_code");
    ASSERT_NE(pin, nullptr);
    pin->input()->field()->setFocus();
    QTest::keyClicks(pin->input()->field(), code);
    settle();
  }
  json lastDeletion() {
    return json::parse(lastRequest("DELETE", "/api/v1/private/users/me")["body"].get<std::string>());
  }
  // Declared before pending, so it is destroyed after it: the coroutine holds a pointer to this
  // flag.
  bool closed = false;
  std::unique_ptr<QCoro::Task<>> pending;
};

// The darkest pixel of a widget as drawn, and the first row that holds ink,
// in the dialog's coordinates.
int darkest(QWidget* w) {
  const QImage img = w->grab().toImage();
  // Starts at the lightest value, so a blank or empty picture gives 255 and fails the "darker
  // than" checks.
  int best = 255;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) best = std::min(best, img.pixelColor(x, y).lightness());
  return best;
}
// Scans row by row from the top and stops at the first pixel in the darker half of the range. A
// widget without such a pixel gives -1, which is not a position.
int inkTop(QWidget* w, QWidget* dialog) {
  const QImage img = w->grab().toImage();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).lightness() < 128) return w->mapTo(dialog, QPoint(0, y)).y();
  return -1;
}

// The marks show at full strength although only their rows take taps, and
// every consequence starts on the line of its bullet.
TEST_F(AccountDeletionDialogTest, MarksAtFullStrengthAndTextsBesideTheirBullets) {
  auto* d = open();
  ASSERT_NE(d, nullptr);
  // Looked up inside its row, as the indicator's name does not tell one reason from another.
  auto* radio = findShown<QWidget>(part("reason.PRICE_NOT_SUITABLE"), "zorva_radio.indicator");
  ASSERT_NE(radio, nullptr);
  // Fading blends a mark into the light background and raises its darkest pixel, so an upper limit
  // on lightness detects it.
  EXPECT_LT(darkest(radio), 215) << "an unselected ring in its own grey, not faded";
  click(part("skip"));
  click(part("confirm_row"));
  ASSERT_TRUE(d->confirmed());
  QWidget* box = nullptr;
  for (auto* w : part("confirm_row")->findChildren<QWidget*>())
    if (w->property("zorvaRole").toString() == QStringLiteral("checkbox")) box = w;
  ASSERT_NE(box, nullptr);
  EXPECT_LT(darkest(box), 180) << "a ticked box in the accent colour, not faded";
  // Counted so that a loop that finds no matching label cannot pass unnoticed.
  int rows = 0;
  for (auto* text : d->findChildren<QLabel*>()) {
    if (text->objectName() != "desktop_account_deletion.impact" &&
        text->objectName() != "desktop_account_deletion.privacy_link")
      continue;
    if (!text->isVisible()) continue;
    QLabel* bullet = nullptr;
    // One parent may hold several bullets, so the nearest in height is taken, and one 40 or more
    // away is no candidate. Direct children only, to keep bullets of nested widgets out.
    for (auto* l : text->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
      if (l->text() == QStringLiteral("\u2022") && std::abs(l->y() - text->y()) < 40 &&
          (!bullet || std::abs(l->y() - text->y()) < std::abs(bullet->y() - text->y())))
        bullet = l;
    ASSERT_NE(bullet, nullptr) << text->text().toStdString();
    // Compares drawn ink, not label positions, since a label's top says little about where its
    // glyphs begin. The tolerance of 10 allows for a bullet sitting lower than the top of a
    // capital letter.
    EXPECT_LT(std::abs(inkTop(text, d) - inkTop(bullet, d)), 10) << text->text().toStdString();
    ++rows;
  }
  EXPECT_EQ(rows, 4);
}

TEST_F(AccountDeletionDialogTest, StageTable) {
  auto* d = open();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(part("reason"), nullptr);
  EXPECT_FALSE(enabled("next")) << "no reason selected";
  click(part("reason.PRICE_NOT_SUITABLE"));
  EXPECT_EQ(d->selectedReason(), Reason::priceNotSuitable);
  EXPECT_TRUE(enabled("next"));
  // reason --Next--> confirmation; back keeps the choice.
  click(part("next"));
  EXPECT_EQ(d->stage(), Stage::confirmation);
  EXPECT_FALSE(enabled("confirm"));
  click(part("back"));
  EXPECT_EQ(d->stage(), Stage::reason);
  EXPECT_EQ(d->selectedReason(), Reason::priceNotSuitable);
  // reason --Skip--> confirmation with preferNotToSay; back clears it.
  click(part("skip"));
  EXPECT_EQ(d->selectedReason(), Reason::preferNotToSay);
  click(part("back"));
  EXPECT_EQ(d->stage(), Stage::reason);
  EXPECT_EQ(d->selectedReason(), std::nullopt);
  // confirmation --Confirm, sending failed--> confirmation, still ticked.
  click(part("skip"));
  click(part("confirm_row"));
  EXPECT_TRUE(d->confirmed());
  // Serves one request: the second Confirm below gets the normal answer and moves on.
  backend.script("POST", "/api/v1/private/users/me/deletion-verification-codes", 500, {{"message", "down"}});
  click(part("confirm"));
  // The stage is confirmation both before and after the failure, so the end of sending is the
  // thing to wait for.
  ASSERT_TRUE(waitFor([&] { return !d->sendingCode(); }));
  EXPECT_EQ(d->stage(), Stage::confirmation);
  EXPECT_TRUE(d->confirmed());
  EXPECT_TRUE(enabled("confirm"));
  // confirmation --Confirm, code sent--> verification; back keeps the tick.
  click(part("confirm"));
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  // Just the first sentence of the message is shown, with the address masked.
  EXPECT_EQ(static_cast<QLabel*>(part("code_description"))->text(), "We sent a code to your a***a@example.com.");
  click(part("back"));
  EXPECT_EQ(d->stage(), Stage::confirmation);
  EXPECT_TRUE(d->confirmed());
  // Going forward again passes through sending once more, so the stage is waited for, not expected
  // at once.
  click(part("confirm"));
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  // verification --wrong code--> loading --failed--> verification, empty and focused.
  backend.script("DELETE", "/api/v1/private/users/me", 400, {{"code", "INVALID_VERIFICATION_CODE"}}, 1, 400);
  typeCode("111111");
  // Loading begins with the last digit, and the delayed answer keeps it on screen for the checks
  // that follow.
  EXPECT_EQ(d->stage(), Stage::loading);
  ASSERT_NE(part("loading"), nullptr);
  // loading: back (Escape) and the barrier are refused.
  key(topRoute(), Qt::Key_Escape);
  // A point in the route's corner lies outside the centred dialog, so the press lands on the
  // barrier.
  click(topRoute(), QPoint(4, 4));
  d->close();
  EXPECT_FALSE(closed);
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  // Emptied by the dialog itself, so the next code can be typed without deleting the old digits.
  EXPECT_EQ(d->codeEntry(), "");
  // Focus returns some time after the stage change, and there may be no focus widget in between,
  // hence the wait and the null checks.
  EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() &&
                                   QApplication::focusWidget()->parentWidget() &&
                                   findShown<ui::ZorvaPinCode>(app.get(), "desktop_account_deletion.pin_code")
                                       ->isAncestorOf(QApplication::focusWidget()); }));
  // Skip sends PREFER_NOT_TO_SAY and no text.
  typeCode("246810");
  ASSERT_TRUE(waitFor([&] { return closed; }));
  // The reason still stems from the last Skip: the steps since then moved between confirmation and
  // verification and never went back to the reason stage.
  EXPECT_EQ(lastDeletion()["deletionReason"], "PREFER_NOT_TO_SAY");
  EXPECT_FALSE(lastDeletion().contains("deletionReasonText")) << lastDeletion().dump();
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  EXPECT_TRUE(toastShown("Account deleted"));
}

TEST_F(AccountDeletionDialogTest, OtherTextIsSentTrimmedAndOtherwiseEmptied) {
  auto* d = open();
  ASSERT_NE(d, nullptr);
  auto* field = static_cast<QPlainTextEdit*>(part("reason_text"));
  // Focus set from code, without a mouse press; a click into the field does select "other", as the
  // next test shows.
  field->setFocus();
  settle();
  EXPECT_EQ(d->selectedReason(), std::nullopt) << "focus alone selects nothing";
  QTest::keyClicks(field, "  too slow ");
  settle();
  EXPECT_EQ(d->selectedReason(), Reason::other);
  click(part("reason.POOR_CONNECTION_EXPERIENCE"));
  EXPECT_EQ(d->reasonText(), "") << "another reason empties the text";
  click(part("reason.OTHER"));
  // Set through the dialog this time, not typed. The spaces stay in the entry and are trimmed when
  // the request is built.
  d->setReasonText("  too slow ");
  settle();
  click(part("next"));
  click(part("confirm_row"));
  click(part("confirm"));
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  typeCode("246810");
  ASSERT_TRUE(waitFor([&] { return closed; }));
  EXPECT_EQ(lastDeletion()["deletionReason"], "OTHER");
  EXPECT_EQ(lastDeletion()["deletionReasonText"], "too slow");
}

// The first click into the free text selects "other" and leaves the caret
// in the field: the modal is not built again under the pointer.
TEST_F(AccountDeletionDialogTest, TheFirstClickIntoTheFreeTextSelectsOtherAndKeepsTheCaret) {
  auto* d = open();
  ASSERT_NE(d, nullptr);
  // A QPointer turns null when its widget is destroyed, so a rebuilt field is noticed and never
  // read through a stale pointer.
  QPointer<QPlainTextEdit> field = static_cast<QPlainTextEdit*>(part("reason_text"));
  ASSERT_NE(field, nullptr);
  // QPlainTextEdit takes mouse presses on its viewport, not on the outer frame.
  click(field->viewport());
  EXPECT_EQ(d->selectedReason(), Reason::other);
  ASSERT_FALSE(field.isNull()) << "the field the user clicked is still the one shown";
  EXPECT_EQ(QApplication::focusWidget(), field.data());
  // The keys go to whatever holds the focus, so the text arrives only if the click really left the
  // caret in the field.
  QTest::keyClicks(QApplication::focusWidget(), "slow");
  settle();
  EXPECT_EQ(d->reasonText(), "slow");
  EXPECT_TRUE(enabled("next"));
  // Another row moves the mark and empties the text, the field still there.
  click(part("reason.POOR_CONNECTION_EXPERIENCE"));
  EXPECT_EQ(d->selectedReason(), Reason::poorConnectionExperience);
  ASSERT_FALSE(field.isNull());
  EXPECT_EQ(field->toPlainText(), "");
  // The rows publish their mark as a property, which has to move together with selectedReason().
  EXPECT_EQ(part("reason.POOR_CONNECTION_EXPERIENCE")->property("selected").toBool(), true);
  EXPECT_EQ(part("reason.OTHER")->property("selected").toBool(), false);
}

TEST_F(AccountDeletionDialogTest, TheLoadingStageShowsItsPictureAndTheVerifyingLabel) {
  auto* d = open();
  ASSERT_NE(d, nullptr);
  click(part("skip"));
  click(part("confirm_row"));
  click(part("confirm"));
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  // A failing answer brings the dialog back to verification, where it can be closed; a success
  // would delete the account and leave the page.
  backend.script("DELETE", "/api/v1/private/users/me", 400, {{"code", "INVALID_VERIFICATION_CODE"}}, 1, 400);
  typeCode("111111");
  ASSERT_EQ(d->stage(), Stage::loading);
  QWidget* picture = part("loading_picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(88, 48));
  auto* label = static_cast<QLabel*>(part("loading_label"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().startsWith("Verifying")) << label->text().toStdString();
  EXPECT_GT(label->y(), picture->y() + picture->height() - 1) << "the label under the picture";
  // close is refused during loading, so the test waits for the stage to return before it closes
  // the dialog.
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  d->close();
  settle();
}

class AccountDeletionPicturesTest : public AccountDeletionDialogTest, public ::testing::WithParamInterface<AppLocale> {
};

TEST_P(AccountDeletionPicturesTest, EveryStage) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  auto* d = open();
  ASSERT_NE(d, nullptr);
  // Next needs a choice, and this one also shows the free text's row as selected in the first
  // picture.
  click(part("reason.OTHER"));
  grab("desktop_account_deletion_reason_1280x800", locale);
  click(part("next"));
  click(part("confirm_row"));
  grab("desktop_account_deletion_confirmation_1280x800", locale);
  click(part("confirm"));
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  grab("desktop_account_deletion_verification_1280x800", locale);
  // The delay leaves time to grab the loading stage before the failure puts the code entry back.
  backend.script("DELETE", "/api/v1/private/users/me", 400, {{"code", "INVALID_VERIFICATION_CODE"}}, 1, 600);
  typeCode("111111");
  grab("desktop_account_deletion_loading_1280x800", locale);
  ASSERT_TRUE(waitFor([&] { return d->stage() == Stage::verification; }));
  // Closing and settling lets the dialog's coroutine end before the fixture is torn down.
  d->close();
  settle();
}

// Four grabs in each of two locales make eight pictures.
INSTANTIATE_TEST_SUITE_P(Locales, AccountDeletionPicturesTest, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
