#include <QLabel>

#include "account_views_test.h"
#include "components/display/zorva_avatar.h"
#include "core/directories/app_directories.h"
#include "feature/user/presentation/avatar_edit_page.h"
#include "feature/user/presentation/user_center_page.h"
#include "feature/user/presentation/user_views_clock.h"
#include "platform/os/image_picker.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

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
    return {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker)),
            appDirectoriesProvider.overrideWith([this] { return std::make_shared<CentreDirectories>(dir.path()); }),
            userViewsClockProvider.overrideWithValue(&taps)};
  }
  void openCentre(json user) {
    signInWith(std::move(user), json::array({deviceJson(1)}));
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
  EXPECT_EQ(emailShown(), "a***e@example.com");
  EXPECT_EQ(findShown<QLabel>(app.get(), "user_center.username_row.value")->text(), "alice") << "never masked";
  click(findShown<QWidget>(app.get(), "user_center.eye"));
  EXPECT_EQ(emailShown(), "alice@example.com");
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
  settle(200);
  EXPECT_FALSE(avatar->params().image.has_value());
}

TEST_F(UserCenterTest, APickedPictureIsCopiedUnderItsOwnNameReplacingAnEarlierOneThenEdited) {
  openCentre(userJson());
  QTemporaryDir pickedFrom;
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  red.save(pickedFrom.filePath("me.png"));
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
  picker->answer.reset();
  later();
  click(findShown<QWidget>(app.get(), "user_center.camera"));
  settle(100);
  EXPECT_EQ(location(), "/UserCenter");
  EXPECT_EQ(picker->calls, 2);
}

class UserCenterPicturesTest : public UserCenterTest, public ::testing::WithParamInterface<AppLocale> {};

TEST_P(UserCenterPicturesTest, Page) {
  setLocale(GetParam());
  auto u = proUser();
  openCentre(u);
  grab("user_center_420x860", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Locales, UserCenterPicturesTest, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
