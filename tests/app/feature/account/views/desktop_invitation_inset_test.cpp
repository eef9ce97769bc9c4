// The desktop invitation page stands beside the shell's rail like its
// neighbours: its title starts at the devices page's title's x and y.
#include "account_views_test.h"

namespace zorva::test {
namespace {

class DesktopInvitationInsetTest : public AccountViewsTest {};

TEST_F(DesktopInvitationInsetTest, TheInvitationTitleStandsWhereTheDevicesTitleStands) {
  signInWith(userJson(), nlohmann::json::array({deviceJson(1)}));
  for (const AppLocale locale : {AppLocale::en, AppLocale::zhHans}) {
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720)}) {
      SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
      setLocale(locale);
      mount(size);
      std::vector<QPoint> at;
      for (const auto& [location, name] : {std::pair<QString, QString>{"/DeviceManagement", "desktop_device_title"},
                                           {"/DesktopInviteFriends", "desktop_invitation.title"}}) {
        router().go(location);
        QWidget* title = nullptr;
        ASSERT_TRUE(waitFor([&] {
          settle();
          title = findShown<QWidget>(app.get(), name);
          return title != nullptr;
        })) << name.toStdString() << " " << shownNames();
        at.push_back(title->mapTo(app.get(), QPoint()));
      }
      EXPECT_EQ(at[1], at[0]);
      grab(QString("desktop_invitation_inset_%1x%2").arg(size.width()).arg(size.height()), locale);
    }
  }
}

// The hero's picture gives way before the invite code: the narrowest desktop
// window in the longest texts still shows a code of usual length whole.
TEST_F(DesktopInvitationInsetTest, TheInviteCodeShowsWholeInTheNarrowestDesktopWindow) {
  auto user = userJson();
  user["selfReferCode"] = "ZRV8K2QA";
  signInWith(user, nlohmann::json::array({deviceJson(1)}));
  for (const AppLocale locale : {AppLocale::ru, AppLocale::en}) {
    setLocale(locale);
    mount(QSize(1024, 720));
    router().go("/DesktopInviteFriends");
    QWidget* code = nullptr;
    ASSERT_TRUE(waitFor([&] {
      settle();
      code = findShown<QWidget>(app.get(), "desktop_invitation.code");
      return code && code->accessibleName() == "ZRV8K2QA";
    })) << shownNames();
    const QFontMetrics m(code->font());
    EXPECT_GE(code->width(), m.horizontalAdvance("ZRV8K2QA")) << int(locale);
    auto* hero = findShown<QWidget>(app.get(), "desktop_invitation.hero");
    ASSERT_NE(hero, nullptr);
    // Nothing of the hero's row runs past the panel.
    auto* share = findShown<QWidget>(app.get(), "desktop_invitation.share_button");
    ASSERT_NE(share, nullptr);
    EXPECT_LE(share->mapTo(hero, QPoint(share->width(), 0)).x(), hero->width());
    grab("desktop_invitation_code_1024x720", locale);
  }
}

}  // namespace
}  // namespace zorva::test
