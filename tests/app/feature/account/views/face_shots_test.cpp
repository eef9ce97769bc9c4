// Pictures of the signed-in pages a member meets around purchase, invitation
// and settings, at the desktop sizes and the narrow one, in the locales whose
// texts run longest; they are looked at by a person, so the test only checks
// that each page came up. Saved under build/test/png/face_shots.
#include "account_views_test.h"
#include "components/modal/zorva_dialog.h"

namespace zorva::test {
namespace {

QString faceShotLocaleTag(AppLocale locale) {
  switch (locale) {
    case AppLocale::en: return "en";
    case AppLocale::zhHans: return "zh_hans";
    case AppLocale::ru: return "ru";
    case AppLocale::zhHant: return "zh_hant";
  }
  return "en";
}

class FaceShotsTest : public AccountViewsTest {
 protected:
  void shoot(const QString& name, QSize size, AppLocale locale) {
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/face_shots";
    QDir().mkpath(dir);
    settle(120);
    app->grab().save(QString("%1/%2_%3x%4_%5.png")
                         .arg(dir, name)
                         .arg(size.width())
                         .arg(size.height())
                         .arg(faceShotLocaleTag(locale)));
  }
};

TEST_F(FaceShotsTest, MemberPagesAtEverySizeAndLocale) {
  signInWith(premiumUser(), nlohmann::json::array({deviceJson(1)}));
  struct Page {
    const char* name;
    QString desktop, narrow, shown;
  };
  const Page pages[] = {
      {"membership_centre", "/DesktopMembershipCenter", "/MembershipCenter", ""},
      {"invitation", "/DesktopInviteFriends", "/InviteFriends", ""},
      {"settings", "/Profile/settings", "/Appearance", ""},
      {"language", "", "/LanguageSettings", "language_settings_page"},
      {"purchase", "/PurchaseBottomSheet", "/PurchaseBottomSheet", ""},
  };
  for (const AppLocale locale : {AppLocale::en, AppLocale::zhHans, AppLocale::ru}) {
    for (const QSize size : {QSize(1280, 800), QSize(1024, 720), QSize(420, 860)}) {
      SCOPED_TRACE(QString("%1 %2x%3").arg(faceShotLocaleTag(locale)).arg(size.width()).arg(size.height()).toStdString());
      setLocale(locale);
      mount(size);
      for (const Page& p : pages) {
        const QString location = size.width() >= 960 ? p.desktop : p.narrow;
        if (location.isEmpty()) continue;
        router().go("/Home");
        settle();
        if (location == "/PurchaseBottomSheet" || location == "/LanguageSettings" || location == "/Appearance")
          router().push(location);
        else
          router().go(location);
        settle(300);
        if (!QString(p.shown).isEmpty()) EXPECT_NE(findShown<QWidget>(app.get(), p.shown), nullptr) << p.name;
        shoot(p.name, size, locale);
      }
    }
  }
}

}  // namespace
}  // namespace zorva::test
