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

}  // namespace
}  // namespace zorva::test
