/*
 * Types into the email, invite code and user name fields and checks what reaches the
 * TextController, the callbacks and the error line. An edit passes through the field's filter, if
 * it has one, into the controller. Validation follows at once for user names, but the email and
 * code fields wait 100 ms on clock_, so tests advance that clock before reading a result. The
 * error is kept by the field and also passed on to its input's params, so both places are checked.
 */
#include <gtest/gtest.h>

#include "component/button/qelt_icon_button.h"
#include "component/form/email_form_field.h"
#include "component/form/refer_code_form_field.h"
#include "component/form/user_name_form_field.h"
#include "component/row/qelt_input_clear_button.h"
#include "core/localization/locale_preferences.h"
#include "core/localization/locale_settings.h"
#include "core/localization/translations_provider.h"
#include "core/logger/logger.h"
#include "core/util/email_validator.h"
#include "gen/translations.h"
#include "recording_logs.h"
#include "run_task.h"
#include "view_test_support.h"

using namespace zorva;
using namespace zorva::viewtest;

namespace {
const QString kInvalidEmail = "Invalid email address.";
const QString kInvalidCode = "Please enter a valid 6-digit invite code.";

class FormFieldTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The expected messages are English literals, so the locale is fixed before each test.
    LocaleSettings::instance().setLocale(AppLocale::en);
  }
  void type(QeltFormField* f, const QString& text) { QTest::keyClicks(f->input()->lineEdit(), text); }
  // Delivers the text as one edit, so a filter sees the whole string at once; type sends a
  // separate key event per character.
  void paste(QeltFormField* f, const QString& text) {
    auto* e = f->input()->lineEdit();
    e->insert(text);
    emit e->textEdited(e->text());
  }
};
}  // namespace

TEST(EmailValidatorTest, AcceptsAndRefusesAsTheCheckerDefaultsSay) {
  // The local part may have up to 64 characters: 64 passes and 65 fails. Non-ASCII names, quoted
  // local parts and bracketed IP literals are accepted, but a domain with a single label is not.
  struct Case {
    QString address;
    bool valid;
  } cases[] = {
      {"name@example.com", true},
      {"first.last+tag@sub.example.co", true},
      {"用户@例子.广告", true},
      {"\"quoted local\"@example.com", true},
      {"user@[192.168.0.1]", true},
      {"user@[IPv6:2001:db8::1]", true},
      {"user@localhost", false},  // a single label
      {"user@example..com", false},
      {".user@example.com", false},
      {"user.@example.com", false},
      {"us..er@example.com", false},
      {"no-at-sign", false},
      {"@example.com", false},
      {"user@", false},
      {"user@-example.com", false},
      {QString(65, 'a') + "@example.com", false},
      {QString(64, 'a') + "@example.com", true},
      {"a@" + QString(250, 'b') + ".com", false},
      {"   ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidEmailAddress(c.address), c.valid) << c.address.toStdString();
}

TEST_F(FormFieldTest, EmailSpacesEnableContinueButFailAndTheClearButtonDisablesAtOnce) {
  TextController controller;
  QList<bool> disabledCalls, validCalls;
  EmailFormFieldParams p;
  p.controller = &controller;
  p.onValidChanged = [&](bool v) { validCalls.push_back(v); };
  p.setButtonDisabled = [&](bool d) { disabledCalls.push_back(d); };
  auto* f = show(new EmailFormField(p, nullptr, clock_), QSize(360, 120));
  type(f, "   ");
  // Continue depends on the field being non-empty, not on the address being valid, so three spaces
  // enable it and validate() then refuses them.
  EXPECT_EQ(disabledCalls.last(), false);
  EXPECT_FALSE(f->validate());
  EXPECT_EQ(f->errorText(), kInvalidEmail);
  EXPECT_EQ(f->input()->params().errorText, kInvalidEmail);
  // The field's own error picture, in its own red, beside the error line.
  auto* icon = f->input()->findChild<QWidget*>("zorva_input.error_icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->isVisible());
  EXPECT_EQ(f->input()->params().errorIcon->path, ":/assets/svg/input_error_text.svg");
  const QImage drawn = icon->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() / 4, drawn.height() / 2).rgb(), QColor(0xFF1D14).rgb());
  // The clear button: continue off at once, no validation, the error stays.
  ASSERT_TRUE(f->clearButton()->isShown());
  // Clearing must update the controller, the visible text and the continue state without the clock
  // moving.
  click(f->clearButton()->button());
  EXPECT_EQ(controller.text(), "");
  EXPECT_EQ(f->input()->text(), "");
  EXPECT_EQ(disabledCalls.last(), true);
  // Waiting 200 ms, twice the validation delay, shows that clearing left no check pending. The
  // list is still empty although validate() failed earlier, so a direct call does not report
  // through onValidChanged either.
  clock_.advance(Milliseconds(200));
  EXPECT_TRUE(validCalls.isEmpty());
  EXPECT_EQ(f->errorText(), kInvalidEmail);
}

TEST_F(FormFieldTest, LabelsAndAShownErrorFollowALanguageChange) {
  TextController controller;
  EmailFormFieldParams p;
  p.controller = &controller;
  p.setButtonDisabled = [](bool) {};
  auto* email = show(new EmailFormField(p, nullptr, clock_), QSize(360, 120));
  TextController codeController;
  ReferCodeFormFieldParams cp;
  cp.controller = &codeController;
  auto* code = show(new ReferCodeFormField(cp, nullptr, clock_), QSize(360, 120));
  type(email, "nope");
  // The email field has to show an error before the switch, or there would be nothing to
  // translate.
  EXPECT_FALSE(email->validate());
  const QString englishLabel = email->input()->params().label.value_or("");
  // The code field may carry its caption as a label or only as a hint, so the hint serves as
  // fallback here and in the comparison after the change.
  const QString englishCodeLabel = code->input()->params().label.value_or(code->input()->params().hint.value_or(""));
  test::runTask(container_->read(localePreferencesProvider.notifier())->setLocale(AppLocale::zhHans));
  // The fields refresh through the event loop, so the new texts are read only after it has run.
  QApplication::processEvents();
  const auto zh = buildTranslations(AppLocale::zhHans);
  EXPECT_EQ(email->errorText(), zh->pages().validation().invalidEmail());
  EXPECT_EQ(email->input()->params().errorText, zh->pages().validation().invalidEmail());
  EXPECT_EQ(email->input()->params().label, zh->pages().signUp().email());
  EXPECT_NE(email->input()->params().label.value_or(""), englishLabel);
  EXPECT_NE(code->input()->params().label.value_or(code->input()->params().hint.value_or("")), englishCodeLabel);
  // A field without an error gets none from the change.
  EXPECT_EQ(code->errorText(), std::nullopt);
  test::runTask(container_->read(localePreferencesProvider.notifier())->setLocale(AppLocale::en));
}

TEST_F(FormFieldTest, TypedAddressesNeverReachTheLog) {
  auto logs = std::make_shared<test::RecordingLogs>();
  // The printer is set for the whole program, so it is removed again before the checks. Capturing
  // at level all includes the most detailed messages.
  Logger::setPrinter(logs, LogLevel::all);
  TextController controller;
  EmailFormFieldParams p;
  p.controller = &controller;
  p.setButtonDisabled = [](bool) {};
  auto* f = show(new EmailFormField(p, nullptr, clock_), QSize(360, 120));
  type(f, "newcomer@example.com");
  // Lets the 100 ms delay pass so that messages logged by a delayed step would be captured too.
  clock_.advance(Milliseconds(200));
  Logger::setPrinter(nullptr, LogLevel::all);
  // Without at least one record, the zero count below would prove nothing.
  EXPECT_FALSE(logs->records.empty());
  EXPECT_EQ(logs->count("newcomer"), 0) << logs->all().toStdString();
}

TEST_F(FormFieldTest, EmailValidatesWhileTypingOnlyWhenAskedAnd100MsAfterTheLastKey) {
  TextController controller;
  QList<bool> valid;
  EmailFormFieldParams p;
  p.controller = &controller;
  p.onValidChanged = [&](bool v) { valid.push_back(v); };
  p.setButtonDisabled = [](bool) {};
  auto* f = show(new EmailFormField(p, nullptr, clock_), QSize(360, 120));
  type(f, "a@b");
  // Validation while typing is off by default, so even 300 ms brings neither a callback nor an
  // error.
  clock_.advance(Milliseconds(300));
  EXPECT_TRUE(valid.isEmpty());
  EXPECT_FALSE(f->errorText());
  p.validateOnChange = true;
  f->setParams(p);
  type(f, ".");
  clock_.advance(Milliseconds(99));
  EXPECT_TRUE(valid.isEmpty());
  clock_.advance(Milliseconds(1));
  EXPECT_EQ(valid, QList<bool>{false});  // one validation for the burst
  EXPECT_EQ(f->errorText(), kInvalidEmail);
  type(f, "com");
  clock_.advance(Milliseconds(100));
  // Three keys add a single entry, because each key restarts the 100 ms wait and only the last one
  // lets it run out.
  EXPECT_EQ(valid, (QList<bool>{false, true}));
  EXPECT_FALSE(f->errorText());
  EXPECT_EQ(controller.text(), "a@b.com");
}

TEST_F(FormFieldTest, InviteCodeFiltersSpacesAndLength) {
  struct Case {
    QString before, after, kept;
  } cases[] = {
      {"", " ", ""},
      {"AB", "AB C", "ABC"},
      {"", "ABCDEFGH", "ABCDEF"},       // a longer paste keeps the first six
      {"ABCDEF", "ABCDEFG", "ABCDEF"},  // a full field takes no more
      {"", "A B C D E F", "ABCDEF"},
      {"", "abc\tdef", "abcdef"},  // no case change
  };
  // Whitespace goes first and the cut to six comes after. "A B C D E F" therefore keeps all six
  // letters; cutting first would leave just "ABC".
  for (const auto& c : cases)
    EXPECT_EQ(ReferCodeFormField::filterCode(c.before, c.after), c.kept) << c.after.toStdString();
  TextController controller;
  auto* f = show(new ReferCodeFormField({&controller}, nullptr, clock_), QSize(360, 120));
  // Without spaces the paste is A1B2C3D4, and the first six characters stay. The controller and
  // the visible text must both hold the filtered value.
  paste(f, "A1 B2 C3 D4");
  EXPECT_EQ(controller.text(), "A1B2C3");
  EXPECT_EQ(f->input()->text(), "A1B2C3");
}

TEST_F(FormFieldTest, InviteCodeValidatesCompleteOrBrokenCodesBeforeAnySubmit) {
  TextController controller;
  auto* f = show(new ReferCodeFormField({&controller}, nullptr, clock_), QSize(360, 120));
  for (QChar c : QString("ABCDE")) {
    type(f, c);
    // 150 ms is longer than the validation delay, so a missing error means that an incomplete code
    // was not checked, not that the check is still waiting.
    clock_.advance(Milliseconds(150));
    EXPECT_FALSE(f->errorText());
  }
  type(f, "F");  // the sixth character validates
  clock_.advance(Milliseconds(100));
  EXPECT_FALSE(f->errorText());
  // Going from six characters to five validates, although typing up to five did not: the code was
  // complete before this change.
  QTest::keyClick(f->input()->lineEdit(), Qt::Key_Backspace);  // from a complete code
  clock_.advance(Milliseconds(99));
  EXPECT_FALSE(f->errorText());
  clock_.advance(Milliseconds(1));
  EXPECT_EQ(f->errorText(), kInvalidCode);
  // While an error shows every non-empty change validates.
  type(f, "F");
  clock_.advance(Milliseconds(100));
  EXPECT_FALSE(f->errorText());
  // Clearing never validates.
  controller.setText("");
  clock_.advance(Milliseconds(200));
  EXPECT_FALSE(f->errorText());
}

TEST_F(FormFieldTest, UserNameLengthRuleAndClear) {
  TextController controller;
  QList<bool> valid;
  auto* f = show(new UserNameFormField({&controller, [&](bool v) { valid.push_back(v); }}, nullptr, clock_),
                 QSize(360, 120));
  EXPECT_EQ(f->input()->params().description, "Username must be between 1 and 30 characters.");
  struct Case {
    QString name;
    bool valid;
  } cases[] = {{QString(30, 'x'), true}, {QString(31, 'x'), false}, {"", false}, {"   ", true}};
  // Only the length counts, from 1 to 30, and nothing is trimmed, so three spaces are a valid name
  // while an empty one is not.
  for (const auto& c : cases) EXPECT_EQ(UserNameFormField::isValidName(c.name), c.valid) << c.name.size();
  type(f, "Li");
  // Each key reports at once, with no clock advance: "L" gives the first true and "Li" the second.
  EXPECT_EQ(valid, (QList<bool>{true, true}));
  click(f->clearButton()->button());
  // Unlike the email field, clearing a user name does report, because an empty name is invalid.
  EXPECT_EQ(valid.last(), false);
  EXPECT_EQ(controller.text(), "");
}
