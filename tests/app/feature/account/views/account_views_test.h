#pragma once
// The account views mounted in the real root view over the fake backend,
// signed in, with pictures saved under build/test/png/account_views.
#include <QApplication>
#include <QDir>
#include <QTest>

#include "../support/account_test.h"
#include "components/modal/zorva_dialog.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/preferences.h"
#include "core/theme/app_theme.h"
#include "core/toast/toast_card.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/router/router.h"
#include "platform/ui/toast_layer.h"
#include "screen/app.h"

namespace zorva::test {

template <class T>
T* findShown(QWidget* root, const QString& name = {}) {
  // Our views carry no meta-object of their own, so the type is checked here.
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<T*>(w); t && w->isVisible()) return t;
  return nullptr;
}

inline nlohmann::json namedDevice(int id, const char* type, const char* os, const char* model,
                                  std::optional<std::string> name = std::nullopt) {
  auto d = deviceJson(id);
  d["deviceType"] = type;
  d["osType"] = os;
  if (model) d["deviceModel"] = model; else d.erase("deviceModel");
  if (name) d["deviceName"] = *name;
  return d;
}

class AccountViewsTest : public AccountTest {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    AccountTest::SetUp();
    if (HasFatalFailure()) return;
    // These users are past the first run: a Home shown after a sign-out
    // opens no welcome sheet over the page under test.
    runTask(container->read(Preferences::onboardingShown.notifier())->update(true));
  }
  void TearDown() override {
    app.reset();
    AccountTest::TearDown();
    setTheme(AppLocale::en);
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  static void setTheme(AppLocale locale) {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    DateTimeFormatter::setDefaultLanguage(locale == AppLocale::zhHans ? "zh" : "en");
  }
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    setTheme(locale);
    settle();
  }
  // Signed in over an account with this user and these devices.
  void signInWith(nlohmann::json user, nlohmann::json devices) {
    auto summary = summaryJson(42, devices);
    summary["user"] = std::move(user);
    setAccount({{"summary", summary}, {"devices", devices}});
    signIn();
  }
  void mount(QSize size) {
    // A second mount meets the container's router where the last one left it.
    const QString shown = app ? location() : QString();
    app.reset();
    app = std::make_unique<App>(*container);
    app->resize(size);
    app->show();
    // The router's first location settles before a test navigates.
    EXPECT_TRUE(waitFor([&] { return location() == "/Home" || (!shown.isEmpty() && location() == shown); }, 3000))
        << location().toStdString();
    settle();
    // The root view's own layer shows the toasts now; record them too.
    if (auto* layer = ToastLayer::current())
      layer->setInsertObserver([this](QWidget* card) {
        if (auto* c = dynamic_cast<ToastCard*>(card))
          toasts.push_back(RecordingToastHost::kindName(c->kind()) + ": " + c->message());
      });
  }
  void settle(int ms = 40) { pumpUntil([] { return false; }, ms); }
  bool waitFor(const std::function<bool()>& pred, int ms = 5000) { return pumpUntil(pred, ms); }
  Router& router() { return *app->router(); }
  QString location() { return router().currentLocation(); }
  std::string shownNames() {
    QStringList n;
    for (auto* w : app->findChildren<QWidget*>())
      if (w->isVisible() && !w->objectName().isEmpty()) n << w->objectName();
    return n.join(",").left(800).toStdString();
  }
  ui::ZorvaDialogRoute* topRoute() {
    ui::ZorvaDialogRoute* top = nullptr;
    for (auto* w : app->findChildren<QWidget*>())
      if (auto* r = dynamic_cast<ui::ZorvaDialogRoute*>(w); r && r->isVisible() && !r->isPopped()) top = r;
    return top;
  }
  bool toastShown(const QString& text) {
    for (const QString& t : toasts)
      if (t.contains(text)) return true;
    for (QWidget* w : app->findChildren<QWidget*>())
      if (auto* card = dynamic_cast<ToastCard*>(w); card && card->message().contains(text)) return true;
    return false;
  }
  void grab(const QString& name, AppLocale locale) {
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/account_views";
    QDir().mkpath(dir);
    settle(60);
    const char* tag = locale == AppLocale::en       ? "_en"
                      : locale == AppLocale::ru     ? "_ru"
                      : locale == AppLocale::zhHant ? "_zh_hant"
                                                    : "_zh_hans";
    app->grab().save(dir + "/" + name + tag + ".png");
  }
  void click(QWidget* w, QPoint at = {}) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    settle();
  }
  void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w, k, modifiers);
    settle();
  }

  std::unique_ptr<App> app;
};

inline nlohmann::json premiumUser() {
  auto u = userJson();
  u["premiumStatus"] = "ACTIVE";
  u["premiumExpiresAt"] = "2030-01-01T00:00:00Z";
  u["currMembershipLineType"] = "PREMIUM";
  return u;
}

inline nlohmann::json proUser() {
  auto u = userJson();
  u["proStatus"] = "ACTIVE";
  u["proExpiresAt"] = "2030-01-01T00:00:00Z";
  u["currMembershipLineType"] = "PRO";
  return u;
}

}  // namespace zorva::test
