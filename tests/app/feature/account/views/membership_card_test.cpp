#include "account_views_test.h"
#include "feature/user/presentation/membership_card.h"
#include "feature/user/presentation/user_controller.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class MembershipCardTest : public AccountViewsTest {
 protected:
  MembershipCard* show(json user, AppLocale locale = AppLocale::en) {
    setLocale(locale);
    signInWith(std::move(user), json::array({deviceJson(1)}));
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(420, 860));
    card = new MembershipCard(*container, {[this] { ++viewMore; }, [this] { ++getNow; }}, app.get());
    card->setGeometry(16, 120, 388, 200);
    card->show();
    settle();
    return card;
  }
  MembershipCard* card = nullptr;
  int viewMore = 0, getNow = 0;
};

struct CardCase {
  const char* what;
  json user;
  bool tag;
  std::optional<QString> offer;
};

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

INSTANTIATE_TEST_SUITE_P(Lines, MembershipCardLines, ::testing::Range(0, 4));

TEST_F(MembershipCardTest, LinksAndPictures) {
  for (AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    auto* c = show(proUser(), locale);
    click(findShown<QWidget>(c, "membership_card.get_now"));
    click(findShown<QWidget>(c, "membership_card.view_more"));
    grab("membership_card_420x860", locale);
  }
  EXPECT_EQ(getNow, 2);
  EXPECT_EQ(viewMore, 2);
}

}  // namespace
}  // namespace zorva::test
