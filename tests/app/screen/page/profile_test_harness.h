#pragma once
// The root view over the profile pages as start-up mounts it: a signed-in
// user, a preferences file and directories of the test's own, recording
// stand-ins for the services other features own, in a window of a given
// size and locale.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "component/row/qelt_list_item_warp.h"
#include "core/directories/app_directories.h"
#include "core/error/app_failures.h"
#include "core/localization/locale_preferences.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/profile/profile_services.h"
#include "core/toast/toast_card.h"
#include "feature/feature_test/feature_test_page.h"
#include "feature/localization/presentation/language_settings_page.h"
#include "feature/markdown_terms/about_page.h"
#include "feature/split_tunneling/presentation/view/split_tunneling_page.h"
#include "feature/user/data/user_service.h"
#include "feature/user/presentation/user_views_clock.h"
#include "platform/os/image_picker.h"
#include "platform/router/router.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/toast_layer.h"
#include "run_task.h"
#include "screen/app.h"
#include "screen/page/profile_pages.h"
#include "shell_fixture.h"

namespace zorva::test {

// Created on demand next to the directory of the test binary, so screenshots land in the same
// place whatever the working directory is. The returned path has its ".." resolved.
inline QString profilePngDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/../png/profile";
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

inline const char* localeTag(AppLocale l) {
  switch (l) {
    case AppLocale::en:
      return "en";
    case AppLocale::zhHans:
      return "zh_hans";
    case AppLocale::ru:
      return "ru";
    case AppLocale::zhHant:
      return "zh_hant";
  }
  // Reached only for a value outside the four enumerators; the switch has no default.
  return "en";
}

// What the stand-ins were asked.
struct ServiceCalls {
  QStringList avatarDialogPaths;
  std::optional<bool> avatarDialogAnswer = true;
  int deletionDialogs = 0;
  int reviewDialogs = 0;
  int updateChecks = 0;
  int storeListings = 0;
  std::optional<std::vector<FaqCategoryEntry>> faq;  // none: the load fails
};

// Returns `answer` at once instead of opening a file dialog. With `answer` left empty, as it is by
// default, a pick yields no path, but `asked` still counts it.
class ScriptedPicker : public ImagePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QWidget*) override {
    ++asked;
    co_return answer;
  }
  std::optional<QString> answer;
  int asked = 0;
};

// Records the language pushes; nothing leaves the machine.
class QuietUserService : public UserService {
 public:
  QCoro::Task<Result<UserModel>> getUser(AuthSessionScope) override { co_return none<UserModel>(); }
  QCoro::Task<Result<UserModel>> getSummary(AuthSessionScope) override { co_return none<UserModel>(); }
  QCoro::Task<Result<Unit>> refresh(AuthSessionScope) override { co_return none<Unit>(); }
  QCoro::Task<Result<Unit>> refreshIfNeeded(AuthSessionScope) override { co_return none<Unit>(); }
  Stream<Result<UserModel>> watchUser() override { return {}; }
  QCoro::Task<Result<Unit>> updateUsername(UpdateUsernameRequest) override { co_return none<Unit>(); }
  // The one request here that succeeds; the other task-returning methods yield the failure from
  // none(). The language is recorded before the success is returned, so `languages` holds the
  // pushes in call order.
  QCoro::Task<Result<Unit>> updateLanguage(UpdateLanguageRequest r, AuthSessionScope) override {
    languages.push_back(r.language);
    co_return Success(Unit{});
  }
  QCoro::Task<Result<Unit>> uploadAvatar(QString) override { co_return none<Unit>(); }
  QCoro::Task<Result<Unit>> sendAccountDeletionVerificationCode() override { co_return none<Unit>(); }
  QCoro::Task<Result<Unit>> deleteCurrentUserAccount(QString, std::optional<AccountDeletionReason>,
                                                     std::optional<QString>) override {
    co_return none<Unit>();
  }
  QCoro::Task<Result<std::optional<RefreshTokenResponse>>> triggerCacheWarmup(CacheWarmupRequest,
                                                                               AuthSessionScope) override {
    co_return none<std::optional<RefreshTokenResponse>>();
  }
  std::vector<Language> languages;

 private:
  template <class T>
  static Result<T> none() {
    return Result<T>::error(std::make_shared<UnexpectedInfraFailure>(InfraFailure::unexpected("not in this test")));
  }
};

// Only composes four paths under one base and creates nothing on disk; the harness makes the "tmp"
// directory itself.
class FixedDirectories : public AppDirectories {
 public:
  explicit FixedDirectories(QString base) : base_(std::move(base)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    co_return AppDirectoriesData{base_ + "/assets", base_ + "/base", base_ + "/tmp", base_ + "/work"};
  }

 private:
  QString base_;
};

struct HarnessSetup {
  AppLocale locale = AppLocale::en;
  QSize size{1280, 800};
  UserModel user;
  Environment environment = Environment::dev;
  bool splitTunnelingAvailable = true;
  // Appended after the harness's own overrides and moved out while the container is being set up,
  // so the stored setup no longer holds them afterwards.
  std::vector<ProviderOverride> extra;
};

inline UserModel sampleUser() {
  UserModel u;
  u.id = 7;
  u.username = "Alice";
  u.emailAddress = "alice.smith@example.com";
  return u;
}

class ProfileHarness {
 public:
  explicit ProfileHarness(HarnessSetup s = {}) : setup_(std::move(s)), fixture_(shellSetup()) {
    // Both futures are run to completion before the App exists, so that the first build of the
    // pages finds preferences and directories already loaded.
    runTask(readFuture(*fixture_.container, sharedPreferencesProvider));
    runTask(readFuture(*fixture_.container, appDirectoriesProvider));
    QDir().mkpath(dir_.path() + "/tmp");
    // The fixture keeps a width of its own, which has to match the window. resize() updates the
    // same pair, in the same order.
    fixture_.width = setup_.size.width();
    app = std::make_unique<App>(*fixture_.container);
    app->resize(setup_.size);
    app->show();
    // Toasts on a clock the test moves.
    ToastLayer::install(app.get(), toastClock);
    settle();
  }
  ~ProfileHarness() {
    // The window must go before the container it refers to. Left to member destruction it would go
    // later, since fixture_ is declared after app and is therefore destroyed first.
    app.reset();
    ShellFixture::settle();
  }

  ProviderContainer& container() { return *fixture_.container; }
  Router& router() { return *app->router(); }
  // One round pumps the shell and then handles events for 5 ms of real time, so the default three
  // rounds take at least 15 ms. Several rounds let work that was queued by an earlier round run as
  // well. The fake clocks do not move here.
  void settle(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      ShellFixture::settle();
      QTest::qWait(5);
    }
  }
  // Returns the location after settling rather than the one asked for, so a redirect shows up in
  // the result.
  QString go(const QString& location) {
    router().go(location);
    settle();
    return router().currentLocation();
  }
  void resize(QSize size) {
    fixture_.width = size.width();
    app->resize(size);
    settle();
  }
  // The shown widget of that name (pages left on a stack stay hidden).
  template <class T = QWidget>
  T* find(const char* name) const {
    // Falls back to the first hidden match when none is visible, so a non-null result does not
    // prove that the widget is on screen. Null means that the name is absent or that the chosen
    // widget is not a T.
    QWidget* hidden = nullptr;
    for (QWidget* w : app->findChildren<QWidget*>(name)) {
      if (w->isVisible()) return dynamic_cast<T*>(w);
      if (!hidden) hidden = w;
    }
    return dynamic_cast<T*>(hidden);
  }
  // Clicks a widget's centre as the window system would.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    // The press goes to the window at that point, not to the widget, so whatever lies on top there
    // receives it. A null widget fails the check and returns from this helper only; the calling
    // test carries on.
    const QPoint at = w->mapTo(app.get(), w->rect().center());
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, at);
    settle();
  }
  // Taps a list row and lets its 150 ms delay run.
  void tapRow(QWidget* w) {
    click(w);
    // Real waiting would not trigger the row, because its delay runs on `taps`, which only moves
    // here and in passRowThrottle().
    taps.advance(QeltListItemWarp::kDelay);
    settle();
  }
  // Lets the rows' tap throttle pass.
  void passRowThrottle() { taps.advance(QeltListItemWarp::kThrottle); }
  std::vector<std::pair<ToastKind, QString>> toasts() const {
    std::vector<std::pair<ToastKind, QString>> out;
    // Without an installed layer the list is simply empty. Otherwise the entries keep the layer's
    // card order, and widgets that are not toast cards are left out.
    if (auto* layer = ToastLayer::current())
      for (QWidget* w : layer->cards())
        if (auto* c = dynamic_cast<ToastCard*>(w)) out.push_back({c->kind(), c->message()});
    return out;
  }
  bool toastShown(const QString& text) const {
    for (const auto& [kind, message] : toasts())
      if (message == text) return true;
    return false;
  }
  QString grab(const QString& name) {
    settle();
    const QString path = profilePngDir() + "/" + name + ".png";
    app->grab().save(path);
    return path;
  }
  QString tempDir() const { return dir_.path() + "/tmp"; }
  ShellFixture& fixture() { return fixture_; }

  FakeClock toastClock;
  // The profile pages' rows: their tap delay and throttle.
  FakeClock taps;
  std::unique_ptr<App> app;
  ServiceCalls calls;
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
  std::shared_ptr<QuietUserService> users = std::make_shared<QuietUserService>();

 private:
  // Called from the constructor's initialiser list, so it may touch only members declared before
  // fixture_.
  ShellSetup shellSetup() {
    ShellSetup s;
    s.signedIn = true;
    s.locale = setup_.locale;
    s.user = setup_.user;
    s.environment = setup_.environment;
    s.appInfo.version = "1.0.6";
    s.appInfo.buildNumber = "17";
    s.appInfo.buildSource = "v1.0.6+17";
    s.splitTunnelingAvailable = setup_.splitTunnelingAvailable;
    s.plainPages = false;
    s.registerPages = [](RoutePageRegistry& registry, ProviderContainer&) {
      registerProfilePages(registry);
      registerAboutPage(registry);
      registerLanguageSettingsPage(registry);
      registerFeatureTestPage(registry);
      registerSplitTunnelingPage(registry);
    };
    const QString prefs = dir_.filePath("preferences.json");
    const QString base = dir_.path();
    s.extraOverrides = {
        preferencesFilePathProvider.overrideWith([prefs](Ref) { return prefs; }),
        appDirectoriesProvider.overrideWith([base] { return std::make_shared<FixedDirectories>(base); }),
        imagePickerProvider.overrideWith([this](Ref) -> std::shared_ptr<ImagePicker> { return picker; }),
        profileServicesProvider.overrideWith([this](Ref) { return services(); }),
        userServiceProvider.overrideWithValue(std::static_pointer_cast<UserService>(users)),
        userViewsClockProvider.overrideWithValue(&taps),
    };
    // Added last, after the harness's own entries, so a test's overrides follow the defaults in
    // the list. The elements are moved from, hence the clear.
    for (auto& o : setup_.extra) s.extraOverrides.push_back(std::move(o));
    setup_.extra.clear();
    return s;
  }

  // A static coroutine with parameters rather than a coroutine lambda: parameters are copied into
  // the coroutine frame, while a lambda's captures would be gone if the lambda were destroyed
  // during a suspension.
  static QCoro::Task<std::optional<bool>> avatarDialog(ServiceCalls* calls, QString path) {
    calls->avatarDialogPaths << path;
    co_return calls->avatarDialogAnswer;
  }
  static QCoro::Task<> count(int* counter) {
    ++*counter;
    co_return;
  }
  static QCoro::Task<std::vector<FaqCategoryEntry>> faq(ServiceCalls* calls) {
    // Thrown inside the coroutine, so the error reaches whoever awaits the load and not the code
    // that starts it. Since `faq` is read on each load, a test can fill it in and have a later
    // load succeed.
    if (!calls->faq) throw std::runtime_error("no FAQ");
    co_return *calls->faq;
  }
  ProfileServices services() {
    ServiceCalls* c = &calls;
    ProfileServices s;
    s.showDesktopAvatarEditDialog = [c](QString path, QWidget*) { return avatarDialog(c, path); };
    s.showDesktopAccountDeletionDialog = [c](QWidget*) { ++c->deletionDialogs; };
    s.showDesktopReviewDialog = [c](QWidget*) { ++c->reviewDialogs; };
    s.checkForUpdates = [c](QWidget*) { return count(&c->updateChecks); };
    s.openReviewStoreListing = [c](QWidget*) { return count(&c->storeListings); };
    // Like the app's FAQ source, recreated by a language change.
    s.loadFaqCategories = [c](Ref ref) {
      (void)ref.watch(localePreferencesProvider);
      return faq(c);
    };
    return s;
  }

  QTemporaryDir dir_;
  HarnessSetup setup_;
  ShellFixture fixture_;
};

}  // namespace zorva::test
