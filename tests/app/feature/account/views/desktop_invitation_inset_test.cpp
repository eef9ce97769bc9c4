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
    // What is drawn, not only the room: the code reads whole.
    const QImage shot = code->grab().toImage();
    QImage whole(shot.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
      QPainter p(&whole);
      p.setFont(code->font());
      p.setPen(Qt::black);
      p.drawText(whole.rect(), Qt::AlignVCenter | Qt::AlignLeft, "ZRV8K2QA");
    }
    int inkRight = 0, wholeRight = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        if (qAlpha(whole.pixel(x, y)) > 0) wholeRight = std::max(wholeRight, x);
        const QRgb c = shot.pixel(x, y);
        if (qAlpha(c) > 128 && qGray(c) < 160) inkRight = std::max(inkRight, x);
      }
    EXPECT_GE(inkRight, wholeRight - 2) << int(locale) << ": the code is cut";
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
