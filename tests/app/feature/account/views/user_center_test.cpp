/*
 * Tests the user centre page: masking of the email, the avatar, picking a new picture, and what is
 * shown while the user value loads, fails and loads again. Tests of the loaded page go through
 * openCentre(), which signs in, opens the page by its route and waits for its data. Tests of the
 * loading states place the page directly and replace the user value with one that fails or waits
 * on command. Button throttling and loading run on clocks moved by hand, so a second tap on the
 * same button needs the clock advanced first.
 */
#include <QLabel>
#include <QScrollArea>

#include "account_views_test.h"
#include "component/asset/svg_image.h"
#include "component/skeleton/skeleton_effect.h"
#include "components/display/zorva_avatar.h"
#include "core/directories/app_directories.h"
#include "core/localization/translations_provider.h"
#include "feature/user/presentation/avatar_edit_page.h"
#include "feature/user/presentation/user_center_page.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_views_clock.h"
#include "gen/translations.h"
#include "platform/os/image_picker.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// Answers at once with whatever the test has set. An empty answer plays the part of a cancelled
// pick, and the call count shows whether the page asked at all.
class ScriptedPicker : public ImagePicker {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QWidget*) override {
    ++calls;
    co_return answer;
  }
  std::optional<QString> answer;
  int calls = 0;
};

class CentreDirectories : public AppDirectories {
 public:
  explicit CentreDirectories(QString root) : root_(std::move(root)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    // These three are the root itself, so tmp is the one folder that build() makes.
    d.baseDir = d.assetDir = d.workingDir = root_;
    QDir().mkpath(d.tempDir);
    co_return d;
  }

 private:
  QString root_;
};

class UserCenterTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The cast gives the provider the base type. The test keeps its own pointer to the same picker
    // and can change the answer after the page is open.
    return {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker)),
            appDirectoriesProvider.overrideWith([this] { return std::make_shared<CentreDirectories>(dir.path()); }),
            userViewsClockProvider.overrideWithValue(&taps)};
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return.
  void openCentre(json user) {
    signInWith(std::move(user), json::array({deviceJson(1)}));
    // Makes the tmp folder before the page opens; the picture test saves a file there itself.
    runTask(readFuture(*container, appDirectoriesProvider));
    mount(QSize(420, 860));
    router().push("/UserCenter");
    ASSERT_TRUE(waitFor([&] { return centre() && centre()->bodyCase() == "data"; }));
    settle();
  }
  UserCenterPage* centre() { return findShown<UserCenterPage>(app.get()); }
  QString emailShown() { return findShown<QLabel>(app.get(), "user_center.email_row.value")->text(); }
  // Past the buttons' 500 ms throttle.
  void later() { taps.advance(Milliseconds(600)); }
  std::shared_ptr<ScriptedPicker> picker = std::make_shared<ScriptedPicker>();
  FakeClock taps;
};

TEST_F(UserCenterTest, EmailStartsMaskedAndTheEyeTogglesIt) {
  auto u = userJson();
  u["emailAddress"] = "alice@example.com";
  openCentre(u);
  // The part before the @ keeps its first and last letters with three stars between them, so
  // "alice" becomes "a***e". The domain stays readable.
  EXPECT_EQ(emailShown(), "a***e@example.com");
  EXPECT_EQ(findShown<QLabel>(app.get(), "user_center.username_row.value")->text(), "alice") << "never masked";
  click(findShown<QWidget>(app.get(), "user_center.eye"));
  EXPECT_EQ(emailShown(), "alice@example.com");
  // The eye is clicked twice, and without this step the second click would fall within the
  // throttle.
  later();
  click(findShown<QWidget>(app.get(), "user_center.eye"));
  EXPECT_EQ(emailShown(), "a***e@example.com");
}

TEST_F(UserCenterTest, APlainHttpAvatarShowsTheDefaultFigure) {
  auto u = userJson();
  u["avatarPath"] = "http://img.example/a.png";
  openCentre(u);
  auto* avatar = findShown<ui::ZorvaAvatar>(app.get(), "user_center.avatar");
  ASSERT_NE(avatar, nullptr);
  // Leaves time for a picture to arrive, so that its absence afterwards means something.
  settle(200);
  EXPECT_FALSE(avatar->params().image.has_value());
}

TEST_F(UserCenterTest, APickedPictureIsCopiedUnderItsOwnNameReplacingAnEarlierOneThenEdited) {
  openCentre(userJson());
  // A folder apart from the app's own, so the picture has to be copied to end up in tmp.
  QTemporaryDir pickedFrom;
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  red.save(pickedFrom.filePath("me.png"));
  // An earlier picture already lies in tmp under the same name. It is 10 by 10 and the new one 40
  // by 40, so the size found later tells which of them is there.
  QImage old(10, 10, QImage::Format_RGB32);
  old.fill(Qt::blue);
  old.save(dir.path() + "/tmp/me.png");
  picker->answer = pickedFrom.filePath("me.png");
  click(findShown<QWidget>(app.get(), "user_center.camera"));
  ASSERT_TRUE(waitFor([&] { return location().startsWith("/AvatarEdit/"); })) << location().toStdString();
  EXPECT_EQ(QImage(dir.path() + "/tmp/me.png").size(), QSize(40, 40));
  ASSERT_TRUE(waitFor([&] { return findShown<AvatarEditPage>(app.get()) != nullptr; }));
  EXPECT_TRUE(findShown<AvatarEditPage>(app.get())->sourceAllowed());
  // Cancelled: nothing happens.
  router().pop();
  settle();
  // From here on the picker answers as if the member had cancelled.
  picker->answer.reset();
  later();
  click(findShown<QWidget>(app.get(), "user_center.camera"));
  settle(100);
  EXPECT_EQ(location(), "/UserCenter");
  // Shows that the second click did reach the picker, so the page stayed put because of the
  // cancelled pick and not because the tap was dropped.
  EXPECT_EQ(picker->calls, 2);
}

TEST_F(UserCenterTest, TheEyeShowsTheClosedEyeWhileMaskedAndTheOpenEyeWhileShown) {
  openCentre(userJson());
  // Looks the icon up afresh at each call, so it reads the picture as it is after a click.
  const auto icon = [&] {
    return QString::fromLatin1(findShown<SvgImage>(app.get(), "user_center.eye.icon")->image().path);
  };
  EXPECT_EQ(icon(), "assets/svg/password_invisible.svg");
  click(findShown<QWidget>(app.get(), "user_center.eye"));
  EXPECT_EQ(icon(), "assets/svg/password_visible.svg");
}

// A user value the test steers: the first load fails, later ones wait on a
// clock the test moves.
class SteeredUser : public UserController {
 public:
  // Both pointers lead to members of the fixture, which lets a test set the build count before the
  // page loads and read it afterwards.
  SteeredUser(int* builds, FakeClock* gate) : builds_(builds), gate_(gate) {}
  QCoro::Task<UserModel> build() override {
    // The count goes up even when the load fails: the first build sees 0, leaves 1 and throws, and
    // the second goes on to the wait. A test that sets the count to 1 beforehand skips the
    // failure.
    if ((*builds_)++ == 0) throw std::runtime_error("offline");
    // Holds the load open until the test moves the gate on by 1000 ms, so the state in between can
    // be looked at for as long as needed.
    co_await sleepFor(*gate_, Milliseconds(1000));
    UserModel u;
    u.username = QStringLiteral("alice");
    u.emailAddress = QStringLiteral("alice@example.com");
    co_return u;
  }

 private:
  int* builds_;
  FakeClock* gate_;
};

class UserCenterStatesTest : public AccountViewsTest {
 protected:
  // Taps and loads have separate clocks, so moving the gate to finish a load leaves the button
  // throttle where it was.
  std::vector<ProviderOverride> extraOverrides() override {
    return {userViewsClockProvider.overrideWithValue(&taps), userControllerProvider.overrideWith([this] {
              return std::make_shared<SteeredUser>(&builds, &gate);
            })};
  }
  // Puts the page straight into the window and does not wait for data, because its callers want to
  // see the error and loading states.
  UserCenterPage* place() {
    signInWith(userJson(), json::array({deviceJson(1)}));
    mount(QSize(420, 860));
    auto* page = new UserCenterPage(*container, {});
    page->setParent(app.get());
    page->setGeometry(0, 0, 420, 860);
    page->show();
    page->raise();
    settle();
    return page;
  }
  int builds = 0;
  FakeClock gate, taps;
};

TEST_F(UserCenterStatesTest, RetryKeepsTheErrorUntilTheNewLoadEnds) {
  auto* page = place();
  ASSERT_TRUE(waitFor([&] { return page->bodyCase() == "error"; })) << page->bodyCase().toStdString();
  const int before = builds;
  click(page->findChild<QWidget*>("user_center.retry"));
  // The new load must have begun before the next check. Otherwise the error seen could simply be
  // the state from before the click.
  ASSERT_TRUE(waitFor([&] { return builds > before; }));
  settle();
  EXPECT_EQ(page->bodyCase(), "error") << "the load is a refresh";
  EXPECT_EQ(page->findChild<QWidget*>("user_center.skeleton"), nullptr);
  gate.advance(Milliseconds(1000));
  ASSERT_TRUE(waitFor([&] { return page->bodyCase() == "data"; })) << page->bodyCase().toStdString();
}

TEST_F(UserCenterStatesTest, TheFirstLoadKeepsTitlesLabelsAndButtonsPaintedAndTheBarFixed) {
  // SteeredUser throws only when it finds 0 here, so this has to be set before place() starts the
  // load.
  builds = 1;  // no failure: the first load waits
  auto* page = place();
  ASSERT_EQ(page->bodyCase(), "loading");
  auto* effect = page->findChild<SkeletonEffect*>("user_center.skeleton");
  ASSERT_NE(effect, nullptr);
  const auto& acc = container->read(translationsProvider)->pages().profile().account();
  for (const QString& text : {acc.title(), acc.username(), acc.email()}) {
    QLabel* found = nullptr;
    for (auto* l : effect->findChildren<QLabel*>())
      if (l->text() == text) found = l;
    ASSERT_NE(found, nullptr) << text.toStdString();
    // Label text painted transparent would mean that the skeleton had hidden it.
    EXPECT_NE(found->palette().color(QPalette::WindowText), QColor(Qt::transparent)) << text.toStdString();
  }
  // Each control may be exempt itself or through a parent. The walk stops at the skeleton, and a
  // control that is not found leaves exempt false and fails.
  for (const char* kept : {"user_center.edit_name", "user_center.eye", "user_center.delete_account"}) {
    bool exempt = false;
    for (QWidget* w = page->findChild<QWidget*>(kept); w && w != effect; w = w->parentWidget())
      exempt = exempt || SkeletonEffect::isExempt(w);
    EXPECT_TRUE(exempt) << kept;
  }
  EXPECT_TRUE(SkeletonEffect::isBlock(page->findChild<QWidget*>("user_center.avatar")))
      << "a round placeholder";
  EXPECT_EQ(page->findChild<QWidget*>("user_center.camera"), nullptr);
  // The back button sits in the bar, outside what scrolls.
  auto* back = page->findChild<QWidget*>("user_center.back");
  ASSERT_NE(back, nullptr);
  // Climbs from the button to the page; a scroll area on the way would mean that the bar scrolls
  // with the content.
  for (QWidget* w = back; w && w != page; w = w->parentWidget())
    EXPECT_EQ(dynamic_cast<QScrollArea*>(w), nullptr);
  // Lets the waiting load finish, to show that the page goes from loading to data.
  gate.advance(Milliseconds(1000));
  ASSERT_TRUE(waitFor([&] { return page->bodyCase() == "data"; }));
}

class UserCenterPicturesTest : public UserCenterTest, public ::testing::WithParamInterface<AppLocale> {};

TEST_P(UserCenterPicturesTest, Page) {
  // Set before openCentre(), so the page is built in the language being pictured.
  setLocale(GetParam());
  auto u = proUser();
  openCentre(u);
  grab("user_center_420x860", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Locales, UserCenterPicturesTest, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
