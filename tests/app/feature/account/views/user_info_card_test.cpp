/*
 * Sends mouse and key events to the user info card on the mounted profile page and checks the
 * route, the haptic count, the link colour and which avatar sources are displayed. The fixture
 * swaps in directories and an avatar cache rooted in the test's own folder, and the cache's fetch
 * records the address before answering with a generated PNG. A test calls openProfile first, which
 * signs in, resolves the asynchronous providers, mounts the app and goes to the profile; the point
 * helpers then measure the card that is shown at that moment. The avatar test runs one body per
 * table row.
 */
#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include "account_views_test.h"
#include "components/display/zorva_avatar.h"
#include "core/avatar/avatar_image.h"
#include "core/directories/app_directories.h"
#include "core/haptic/haptic_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/user/presentation/user_controller.h"
#include "feature/user/presentation/user_info_card.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

class CardDirectories : public AppDirectories {
 public:
  explicit CardDirectories(QString root) : root_(std::move(root)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    // These three share the root while tempDir sits one level below it, so a file placed directly
    // in the root belongs to the app's folders and still lies outside the temporary one. The
    // avatar cases depend on that difference.
    d.baseDir = d.assetDir = d.workingDir = root_;
    QDir().mkpath(d.tempDir);
    co_return d;
  }

 private:
  QString root_;
};

// An 8 by 8 image encoded in memory, so the fetch and the files on disk both supply data that
// decodes as a PNG.
QByteArray pngBytes() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class UserInfoCardTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // Network avatars come from a recording fetch; nothing leaves the machine.
    auto fetch = [this](QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
      // Recorded before the answer, so a non-empty list proves that a fetch began even if no image
      // reached the card.
      fetched << url.toString();
      co_return pngBytes();
    };
    cache = std::make_shared<AvatarImageCache>(dir.filePath("avatar_cache"), fetch);
    return {
        appDirectoriesProvider.overrideWith([this] { return std::make_shared<CardDirectories>(dir.path()); }),
        avatarImageCacheProvider.overrideWithValue(cache)};
  }
  // Directories, preferences and the user are resolved before the mount, so the first build does
  // not depend on them still loading.
  void openProfile(json user) {
    signInWith(std::move(user), json::array({deviceJson(1)}));
    runTask(readFuture(*container, appDirectoriesProvider));
    runTask(readFuture(*container, sharedPreferencesProvider));
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(420, 860));
    backToProfile();
  }
  void backToProfile() {
    router().go("/Profile");
    // A non-zero height is part of the condition because the gesture points are computed from the
    // laid-out geometry.
    ASSERT_TRUE(waitFor([&] { return card() && !card()->shownName().isEmpty() && card()->height() > 0; }));
    settle();
  }
  // Looked up afresh on each call, since a route change or a rebuild may replace the widget. Do
  // not keep the pointer across either.
  UserInfoCard* card() { return findShown<UserInfoCard>(app.get(), "user_info_card"); }
  QLabel* linkText() {
    auto* row = findShown<QWidget>(card(), "user_info_card.link");
    return row ? row->findChild<QLabel*>() : nullptr;
  }
  // Mapped into card coordinates because the tests send their events to the card itself and not to
  // the label. The link has to be shown, as linkText returns null otherwise.
  QPoint linkPoint() {
    QLabel* l = linkText();
    return l->mapTo(card(), l->rect().center());
  }
  QPoint namePoint() {
    auto* l = findShown<QLabel>(card(), "user_info_card.name");
    return l->mapTo(card(), l->rect().center());
  }
  QPoint avatarPoint() {
    auto* a = findShown<QWidget>(card(), "user_info_card.avatar");
    return a->mapTo(card(), a->rect().center());
  }
  int haptics() { return container->read(hapticServiceProvider.notifier())->playedCount(); }

  std::shared_ptr<AvatarImageCache> cache;
  QStringList fetched;
};

TEST_F(UserInfoCardTest, ATapOnTheLinkOrAnywhereOnTheCardOpensTheUserCentre) {
  openProfile(userJson());
  EXPECT_EQ(card()->shownName(), "alice");
  EXPECT_EQ(linkText()->text(), "Account settings");
  struct Case {
    const char* what;
    std::function<void()> gesture;
    QString location;
    int haptics;
  };
  const Case cases[] = {
      {"link", [&] { QTest::mouseClick(card(), Qt::LeftButton, {}, linkPoint()); }, "/UserCenter", 1},
      {"name", [&] { QTest::mouseClick(card(), Qt::LeftButton, {}, namePoint()); }, "/UserCenter", 1},
      {"avatar", [&] { QTest::mouseClick(card(), Qt::LeftButton, {}, avatarPoint()); }, "/UserCenter", 1},
      {"Enter",
       [&] {
         card()->setFocus();
         QTest::keyClick(card(), Qt::Key_Return);
       },
       "/UserCenter", 1},
      {"released off the card",
       [&] {
         QTest::mousePress(card(), Qt::LeftButton, {}, linkPoint());
         // The release lands 40 pixels below the bottom edge, so the press is abandoned: the route
         // stays and no haptic plays.
         QTest::mouseRelease(card(), Qt::LeftButton, {}, QPoint(card()->width() / 2, card()->height() + 40));
       },
       "/Profile", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    backToProfile();
    // The counter runs on across the rows, so only its growth is compared: 1 for a gesture that
    // opens the page, 0 for the abandoned press.
    const int before = haptics();
    c.gesture();
    settle();
    EXPECT_EQ(location(), c.location);
    EXPECT_EQ(haptics() - before, c.haptics);
    // After navigation the card may no longer be shown, and a missing card counts as not pressed.
    EXPECT_FALSE(card() && card()->linkPressed());
  }
}

TEST_F(UserInfoCardTest, TheLinkIsAccentColouredWhilePressedAlsoAcrossARebuild) {
  openProfile(userJson());
  const auto& colors = colorsOf(card());
  const QColor idle = card()->linkColor();
  EXPECT_NE(idle, colors.purple500);
  // A press on the name is a press on the card, not on the link.
  QTest::mousePress(card(), Qt::LeftButton, {}, namePoint());
  EXPECT_FALSE(card()->linkPressed());
  // Released at negative coordinates, outside the card, so this press does not navigate away
  // before the link is tried.
  QTest::mouseRelease(card(), Qt::LeftButton, {}, QPoint(-30, -30));
  settle();
  QTest::mousePress(card(), Qt::LeftButton, {}, linkPoint());
  EXPECT_TRUE(card()->linkPressed());
  EXPECT_EQ(linkText()->palette().color(QPalette::WindowText), colors.purple500);
  // The user changes while the press is down: the new build keeps the look.
  const auto renamed = runTask(container->read(userControllerProvider.notifier())->updateUsername("bob"));
  ASSERT_TRUE(renamed.isSuccess()) << failureText(renamed).toStdString();
  // Finding the card again on each poll lets the wait succeed whether the rename updates the
  // widget or replaces it.
  ASSERT_TRUE(waitFor([&] { return card() && card()->shownName() == "bob"; }));
  EXPECT_TRUE(card()->linkPressed());
  EXPECT_EQ(linkText()->palette().color(QPalette::WindowText), colors.purple500);
  QTest::mouseRelease(card(), Qt::LeftButton, {}, QPoint(-30, -30));  // cancelled
  settle();
  EXPECT_FALSE(card()->linkPressed());
  EXPECT_EQ(linkText()->palette().color(QPalette::WindowText), idle);
  EXPECT_EQ(location(), "/Profile");
}

// Two flags are needed because being shown and being fetched are independent: the https row is
// true and true, the temporary file is shown without a fetch, and the refused rows are false for
// both.
struct AvatarCase {
  const char* what;
  std::function<QString(const QString& tempDir, const QString& outside)> path;
  bool shown;
  bool fetchedFromTheNetwork;
};

const AvatarCase kAvatarCases[] = {
    {"https address", [](auto&, auto&) { return QString("https://cdn.zorvavpn.test/u/42.png"); }, true, true},
    {"plain http", [](auto&, auto&) { return QString("http://cdn.zorvavpn.test/u/42.png"); }, false, false},
    {"file in the temporary folder", [](const QString& t, auto&) { return t + "/avatar_1.png"; }, true,
     false},
    {"file outside it", [](auto&, const QString& o) { return o; }, false, false},
    {"climbing out of it", [](const QString& t, auto&) { return t + "/../outside.png"; }, false, false},
    {"UNC share", [](auto&, auto&) { return QString("\\\\host\\share\\a.png"); }, false, false},
    {"file address", [](auto&, auto&) { return QString("file:///etc/passwd"); }, false, false},
};

class UserInfoCardAvatars : public UserInfoCardTest, public ::testing::WithParamInterface<int> {};

TEST_P(UserInfoCardAvatars, ComeOnlyFromTheOneSource) {
  const AvatarCase& c = kAvatarCases[GetParam()];
  const QString temp = dir.path() + "/tmp";
  QDir().mkpath(temp);
  const QString outside = dir.path() + "/outside.png";
  // Both files hold a valid image, so a refused path is refused for where it points and not for
  // missing or broken data. The climbing row, temp/../outside.png, resolves to the second file.
  for (const QString& f : {temp + "/avatar_1.png", outside}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
  }
  auto u = userJson();
  u["avatarPath"] = c.path(temp, outside).toStdString();
  openProfile(u);
  auto* avatar = findShown<ui::ZorvaAvatar>(card(), "user_info_card.avatar");
  ASSERT_NE(avatar, nullptr);
  if (c.shown) EXPECT_TRUE(waitFor([&] { return avatar->params().image.has_value(); }, 2000)) << c.what;
  // Rows that expect no image skip the wait above, so this pause gives an unwanted image or fetch
  // time to appear before the checks.
  settle(150);
  EXPECT_EQ(avatar->params().image.has_value(), c.shown) << c.what;
  EXPECT_EQ(!fetched.isEmpty(), c.fetchedFromTheNetwork) << c.what;
  if (c.shown && !c.fetchedFromTheNetwork)
    EXPECT_EQ(avatar->params().image, QFileInfo(temp + "/avatar_1.png").canonicalFilePath());
}

// The range follows the table's size, so a new row is picked up by itself; the seven rows give
// indices 0 to 6.
INSTANTIATE_TEST_SUITE_P(Sources, UserInfoCardAvatars, ::testing::Range(0, int(std::size(kAvatarCases))),
                         [](const auto& info) {
                           QString n = kAvatarCases[info.param].what;
                           // Test names may not contain spaces, so "file outside it" becomes
                           // "file_outside_it". The descriptions must stay unique for the same
                           // reason.
                           n.replace(' ', '_');
                           return n.toStdString();
                         });

}  // namespace
}  // namespace zorva::test
