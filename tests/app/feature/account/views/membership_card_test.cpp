/*
 * Checks the membership card for members with no line, Pro, Premium and standard: its status,
 * offer and tag, the layout of its link in four languages, and how quickly repeated taps are
 * taken. The fixture signs a member in, loads the user value, mounts a narrow window and puts a
 * card in it whose two callbacks count taps. The card gets a clock that the tests move by hand, so
 * the throttle does not depend on real time. A test may call show() more than once: the card is
 * then new, but the counters and the clock carry on.
 */
#include "feature/user/presentation/membership_card.h"
#include "account_views_test.h"
#include "component/button/haptic_tap.h"
#include "component/button/qelt_text_button.h"
#include "components/button/zorva_text_button.h"
#include "core/haptic/haptic_service.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/membership_offer_paragraph.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/time/fake_clock.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class MembershipCardTest : public AccountViewsTest {
 protected:
  // The order matters: locale and member are set first, and the user value is awaited before the
  // card is built. The card therefore starts with data, which StatusOfferAndTag relies on when it
  // expects no skeleton.
  MembershipCard* show(json user, AppLocale locale = AppLocale::en) {
    setLocale(locale);
    signInWith(std::move(user), json::array({deviceJson(1)}));
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(420, 860));
    // The app window is the parent and owns the card, so the fixture does not delete it.
    card = new MembershipCard(*container, {[this] { ++viewMore; }, [this] { ++getNow; }}, app.get(), clock);
    card->setGeometry(16, 120, 388, 200);
    card->show();
    settle();
    return card;
  }
  // A running total, so a test notes it beforehand and compares the difference.
  int haptics() { return container->read(hapticServiceProvider.notifier())->playedCount(); }
  MembershipCard* card = nullptr;
  FakeClock clock;
  int viewMore = 0, getNow = 0;
};

// An empty offer means that the card must show no offer at all, as for the premium member.
struct CardCase {
  const char* what;
  json user;
  bool tag;
  std::optional<QString> offer;
};

// The standard member is the plain one with three fields added. It is offered Pro, just like a
// member with no line, while Pro is offered Premium.
std::vector<CardCase> cardCases() {
  auto standard = userJson();
  standard["standardStatus"] = "ACTIVE";
  standard["standardExpiresAt"] = "2030-01-01T00:00:00Z";
  standard["currMembershipLineType"] = "STANDARD";
  return {
      {"no line", userJson(), false, QString("Get Pro membership to unlock more exclusive benefits.")},
      {"pro", proUser(), true, QString("Get Premium membership to unlock more exclusive benefits.")},
      {"premium", premiumUser(), true, std::nullopt},
      {"standard", standard, true, QString("Get Pro membership to unlock more exclusive benefits.")},
  };
}

class MembershipCardLines : public MembershipCardTest, public ::testing::WithParamInterface<int> {};

TEST_P(MembershipCardLines, StatusOfferAndTag) {
  // The parameter is an index into the table, which is built afresh for each run.
  const auto c = cardCases()[GetParam()];
  auto* card = show(c.user);
  EXPECT_EQ(card->tagShown(), c.tag) << c.what;
  EXPECT_EQ(card->offerText(), c.offer) << c.what;
  if (!c.tag)
    EXPECT_EQ(card->statusText(), "No active membership") << c.what;
  else
    EXPECT_TRUE(card->statusText().startsWith("Expires on ")) << c.what;
  EXPECT_FALSE(card->skeletonShown());
}

// Range(0, 4) gives 0 to 3, one for each row of cardCases(). A row added there runs only if the
// end is raised too.
INSTANTIATE_TEST_SUITE_P(Lines, MembershipCardLines, ::testing::Range(0, 4));

TEST_F(MembershipCardTest, LinksAndPictures) {
  // Both links are clicked once per locale, hence the totals of 2. The clock is not moved between
  // the rounds, so a new card has to take its first tap at once.
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    auto* c = show(proUser(), locale);
    click(findShown<QWidget>(c, "membership_card.get_now"));
    click(findShown<QWidget>(c, "membership_card.view_more"));
    auto* more = findShown<ui::ZorvaTextButton>(c, "membership_card.view_more");
    ASSERT_NE(more, nullptr);
    // value_or() supplies a default style, so a button without one can be compared without reading
    // an empty optional.
    EXPECT_EQ(more->params().textStyle.value_or(ui::ZorvaTextStyle{}).underline, std::optional<bool>(true));
    EXPECT_EQ(more->foregroundFor({}), colorsOf(more).textPrimary) << "the primary text colour";
    grab("membership_card_420x860", locale);
  }
  EXPECT_EQ(getNow, 2);
  EXPECT_EQ(viewMore, 2);
}

TEST_F(MembershipCardTest, OfferIsAParagraphWithTheLinkOnItsBaselineInEnglishAndRussianARowInChinese) {
  for (AppLocale locale : {AppLocale::en, AppLocale::ru, AppLocale::zhHans, AppLocale::zhHant}) {
    SCOPED_TRACE(static_cast<int>(locale));
    auto* c = show(proUser(), locale);
    QWidget* get = findShown<QWidget>(c, "membership_card.get_now");
    ASSERT_NE(get, nullptr);
    auto* paragraph = findShown<MembershipOfferParagraph>(c, "membership_card.offer");
    const bool row = locale == AppLocale::zhHans || locale == AppLocale::zhHant;
    if (row) {
      EXPECT_EQ(paragraph, nullptr);
      EXPECT_EQ(dynamic_cast<QeltTextButton*>(get), nullptr);
      // children() lists direct children only, so the HapticTap must sit right on the link widget.
      const auto kids = get->children();
      EXPECT_TRUE(
          std::any_of(kids.begin(), kids.end(), [](QObject* o) { return dynamic_cast<HapticTap*>(o); }));
      continue;
    }
    ASSERT_NE(paragraph, nullptr);
    // With the paragraph as parent, the link's position and lastBaseline() can be compared
    // directly below.
    ASSERT_EQ(get->parentWidget(), paragraph);
    ASSERT_NE(dynamic_cast<QeltTextButton*>(get), nullptr);
    // The link's text shares the baseline of the paragraph's last line and
    // stays inside the paragraph: on a line of its own in the narrow card,
    // right after the last word in a wide one.
    const auto* b = static_cast<QeltTextButton*>(get);
    const AppTextStyle style = *b->qeltParams().textStyle;
    const QFontMetricsF fm(style.font());
    // The text is centred in its line box, which starts 4 below the button's top. With a line
    // height of 20, ascent 12 and descent 4 the baseline is 4 + (20 - 16) / 2 + 12 = 18.
    const double baselineInButton = 4 + (style.lineHeight() - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    // 388 is the width show() gives the card, and 900 leaves room for the text and the link on one
    // line.
    for (int width : {388, 900}) {
      SCOPED_TRACE(width);
      c->resize(width, 200);
      settle();
      EXPECT_NEAR(get->y() + baselineInButton, paragraph->lastBaseline(), 1.0);
      EXPECT_LE(get->geometry().right(), paragraph->width());
      EXPECT_GE(get->x(), -4);
    }
    // The loop has ended at 900, so these two checks describe the wide card.
    EXPECT_GT(get->x(), paragraph->width() / 3) << "the link follows the last word";
    EXPECT_LT(paragraph->lastBaseline(), style.lineHeight()) << "one line";
  }
}

TEST_F(MembershipCardTest,
       ViewMoreAndParagraphLinkTakeOneTapPerHalfSecondTheChineseButtonEveryTapWithHaptic) {
  auto* c = show(proUser(), AppLocale::en);
  QWidget* more = findShown<QWidget>(c, "membership_card.view_more");
  QWidget* get = findShown<QWidget>(c, "membership_card.get_now");
  click(more);
  click(more);
  click(get);
  click(get);
  EXPECT_EQ(viewMore, 1);
  EXPECT_EQ(getNow, 1);
  // One millisecond past the throttle, so the result does not hang on how the exact limit is
  // treated.
  clock.advance(MembershipCard::kTapThrottle + Milliseconds(1));
  click(more);
  click(get);
  EXPECT_EQ(viewMore, 2);
  EXPECT_EQ(getNow, 2);

  c = show(proUser(), AppLocale::zhHans);
  get = findShown<QWidget>(c, "membership_card.get_now");
  const int before = haptics();
  // The counters belong to the fixture and still hold the taps made on the English card.
  getNow = 0;
  click(get);
  click(get);
  // The clock stood still between the two clicks, so a throttled button would have given 1.
  EXPECT_EQ(getNow, 2);
  EXPECT_EQ(haptics(), before + 2);
}

}  // namespace
}  // namespace zorva::test
