/*
 * Prepares a signed-in container with a controllable user, then mounts one page at a time in a
 * real widget window and drives it. A test usually seeds the backend, sets a user and calls
 * show(); resizing and grabbing act on that host, so they need show() first. The fixture shares
 * its user and gate with each ScriptedUser it creates. After a change the helpers run the event
 * loop with a condition that is never true, which uses up the given limit and lets providers and
 * widgets catch up.
 */
#pragma once
// The invitation views over the real controllers and the fake backend: a
// scripted user (loading until one is set), the light theme, a host window
// in the provider scope, and PNGs in build/test/png/referral.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/localization/locale_preferences.h"
#include "core/theme/app_theme.h"
#include "feature/referral/data/models/referral_stat_model.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/async/completer.h"
#include "platform/ui/provider_scope.h"
#include "rewards_test.h"

namespace zorva::test {

// The signed-in user as the test sets it; loading until then.
class ScriptedUser : public UserController {
 public:
  ScriptedUser(const std::optional<UserModel>* user, Completer<UserModel> gate) : user_(user), gate_(gate) {}
  QCoro::Task<UserModel> build() override {
    // A user that is already set is returned at once; otherwise the build stays pending on the
    // gate. publish() bypasses the gate and writes the state directly.
    if (*user_) co_return **user_;
    co_return co_await gate_.wait();
  }
  void publish(UserModel u) { setState(AsyncValue<UserModel>::data(std::move(u))); }

 private:
  const std::optional<UserModel>* user_;
  Completer<UserModel> gate_;
};

class ReferralViewsTest : public RewardsTest {
 protected:
  void SetUp() override {
    // The theme host is shared by all tests in the process, so the English theme is set each time
    // in case setLocale() changed it earlier.
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    RewardsTest::SetUp();
    extraOverrides.push_back(userControllerProvider.overrideWith(
        [this]() -> std::shared_ptr<UserController> { return std::make_shared<ScriptedUser>(&user, userGate); }));
    makeContainer();
    signIn();
  }
  void TearDown() override {
    // The widgets use the container through the provider scope, so they go before the base class
    // tears down.
    closeHost();
    // Ends a build still waiting for a user.
    userGate.completeError(std::runtime_error("test over"));
    statsGate.completeError(std::runtime_error("test over"));
    RewardsTest::TearDown();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }

  static UserModel userWith(QString code, std::optional<QString> dubLink) {
    UserModel u;
    u.id = 42;
    u.selfReferCode = std::move(code);
    u.dubLink = std::move(dubLink);
    return u;
  }
  void setUser(UserModel u) {
    // Stored first, so that a controller built now or rebuilt later returns this user; publish()
    // then reaches one that is already waiting on the gate.
    user = u;
    container->read(userControllerProvider.notifier());
    // The cast holds because SetUp() overrides this provider with a factory that makes a
    // ScriptedUser.
    std::static_pointer_cast<ScriptedUser>(container->read(userControllerProvider.notifier()))->publish(u);
    pumpUntil([] { return false; }, 30);
  }
  void seed(nlohmann::json state) { backend.postControl("/__control/referrals", state); }
  void setLocale(AppLocale locale) {
    runTask(container->read(localePreferencesProvider.notifier())->setLocale(locale));
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(locale).qeltLightTheme());
    pumpUntil([] { return false; }, 50);
  }

  // A window of `size` in the provider scope; `make` builds the page in it.
  template <typename W, typename F>
  W* show(QSize size, F make) {
    // Deletes the previous host with its child widgets, so pointers returned by an earlier show()
    // are no longer valid.
    closeHost();
    host = new QWidget();
    // Set before make runs, so the page can already find the container while it is being
    // constructed.
    setProviderScope(host, container.get());
    host->resize(size);
    auto* l = new QVBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    W* w = make(host);
    l->addWidget(w);
    host->show();
    pumpUntil([] { return false; }, 60);
    return w;
  }
  void closeHost() {
    delete host;
    host = nullptr;
    pumpUntil([] { return false; }, 20);
  }
  void resizeHost(QSize size) {
    host->resize(size);
    pumpUntil([] { return false; }, 60);
  }
  QString grab(const QString& name) {
    pumpUntil([] { return false; }, 80);
    const QString dir = QCoreApplication::applicationDirPath() + "/../png/referral";
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(name + ".png");
    host->grab().save(path);
    return path;
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pumpUntil([] { return false; }, 20);
  }
  std::vector<std::string> rewardTargets() {
    std::vector<std::string> out;
    for (const auto& r : requestsTo("GET", "/api/v1/private/referrals/rewards")) out.push_back(r["target"]);
    return out;
  }
  // Builds the text to compare with rewardTargets(): target(1, 20) ends in
  // "rewards?page=1&size=20", with page before size.
  static std::string target(int page, int size) {
    return "/api/v1/private/referrals/rewards?page=" + std::to_string(page) + "&size=" + std::to_string(size);
  }

  std::optional<UserModel> user;
  Completer<UserModel> userGate;
  Completer<std::optional<ReferralStatModel>> statsGate;
  FakeClock uiClock;
  QWidget* host = nullptr;
};

}  // namespace zorva::test
