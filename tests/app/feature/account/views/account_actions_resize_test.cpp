// The account's long actions under a resize: the window crossing the
// desktop width and the scale steps while a request runs; the action ends as
// it would without the resize.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include "account_views_test.h"
#include "components/pin_code/zorva_pin_code.h"
#include "core/directories/app_directories.h"
#include "feature/user/presentation/avatar_image_editor.h"
#include "feature/user/presentation/desktop_account_deletion_dialog.h"
#include "feature/user/presentation/desktop_avatar_edit_dialog.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// Moves the app's directories below the fixture's temporary folder, where a test can place files
// for the app and find those it writes.
class ResizeTestDirectories : public AppDirectories {
 public:
  explicit ResizeTestDirectories(QString root) : root_(std::move(root)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    d.baseDir = d.assetDir = d.workingDir = root_ + "/support";
    // Created up front because QImage::save makes no missing folders, and the avatar test saves
    // straight into tmp.
    QDir().mkpath(d.tempDir);
    QDir().mkpath(d.baseDir);
    co_return d;
  }

 private:
  QString root_;
};

// The sizes a window passes through while the request runs: below the
// desktop width, below the large-screen scale, back wide and taller.
const QSize kResizes[] = {QSize(900, 800), QSize(500, 500), QSize(1280, 1100)};

class AccountActionsResizeTest : public AccountViewsTest {
 protected:
  // The lambda reads the path when the provider is built, not when the override is listed.
  std::vector<ProviderOverride> extraOverrides() override {
    return {appDirectoriesProvider.overrideWith(
        [this] { return std::make_shared<ResizeTestDirectories>(dir.path()); })};
  }
  void SetUp() override {
    AccountViewsTest::SetUp();
    if (HasFatalFailure()) return;
    // Awaited before anything else so that both folders exist when a test body starts.
    runTask(readFuture(*container, appDirectoriesProvider));
    signInWith(userJson(), json::array({deviceJson(1)}));
    setAccount({{"deletionCode", "246810"}});
    runTask(readFuture(*container, userControllerProvider));
    mount(QSize(1280, 800));
  }
  // Settling after each size lets every layout take effect by itself; otherwise the three resizes
  // could merge into the last one.
  void resizeThrough() {
    for (const QSize s : kResizes) {
      app->resize(s);
      settle();
    }
  }
  QWidget* part(const QString& name) { return findShown<QWidget>(app.get(), name); }
  // The task is taken by value, so the coroutine frame owns it until the end. The outer optional
  // tells that the dialog has ended, the inner one holds its answer.
  static QCoro::Task<> saved(QCoro::Task<std::optional<bool>> task, std::optional<std::optional<bool>>* out) {
    *out = co_await std::move(task);
  }
  static QCoro::Task<> ended(QCoro::Task<> task, bool* done) {
    co_await std::move(task);
    *done = true;
  }
  // Keeps the dialog's task alive beyond the statement that starts it.
  std::unique_ptr<QCoro::Task<>> pending;
};

TEST_F(AccountActionsResizeTest, AnAvatarSaveEndsThroughTheResizes) {
  // The source is 4:3, while the upload is checked as a 512 x 512 square at the end.
  QImage image(QSize(800, 600), QImage::Format_RGB32);
  image.fill(QColor(80, 49, 232));
  const QString path = dir.path() + "/tmp/resize.png";
  ASSERT_TRUE(image.save(path));
  std::optional<std::optional<bool>> result;
  pending = std::make_unique<QCoro::Task<>>(
      saved(showDesktopAvatarEditDialog(path, app.get(), *container), &result));
  ASSERT_TRUE(waitFor([&] {
    auto* d = findShown<DesktopAvatarEditDialog>(app.get());
    // The dialog is shown before its picture is ready, so being visible is not enough to press
    // Save.
    return d && d->editor()->loadState() == AvatarImageEditor::LoadState::loaded;
  }));
  auto* dialog = findShown<DesktopAvatarEditDialog>(app.get());
  const std::string route = "/api/v1/private/users/me/profile/avatar";
  // Held before the click, so no answer can slip in ahead of the resizes.
  backend.hold(route);
  click(part("desktop_avatar_editor_save"));
  ASSERT_TRUE(dialog->saving());
  resizeThrough();
  // Waited for, not asserted, as the upload may leave some time after the click. With the answer
  // held, saving has to stay on.
  ASSERT_TRUE(waitFor([&] { return countRequests("PATCH", route) == 1; }));
  EXPECT_TRUE(dialog->saving());
  backend.hold(route, false);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 8000)) << shownNames();
  EXPECT_EQ(*result, std::optional<bool>(true));
  // Still one request: no resize started the upload again.
  EXPECT_EQ(countRequests("PATCH", route), 1);
  EXPECT_EQ(findShown<DesktopAvatarEditDialog>(app.get()), nullptr);
  QString fileName;
  // A named copy keeps the parts alive during the loop; ranging over a member of a temporary could
  // leave the loop with a dangling reference.
  const json uploaded = account();
  for (const auto& p : uploaded["lastUpload"])
    if (p["name"] == "images") fileName = QString::fromStdString(p["filename"].get<std::string>());
  // The upload carries a generated name, not resize.png, and the same name leads to the file in
  // tmp.
  ASSERT_TRUE(QRegularExpression("^avatar_\\d+\\.jpg$").match(fileName).hasMatch()) << fileName.toStdString();
  EXPECT_EQ(QImageReader(dir.path() + "/tmp/" + fileName).size(), QSize(512, 512));
}

TEST_F(AccountActionsResizeTest, AnAccountDeletionEndsThroughTheResizes) {
  bool closed = false;
  pending = std::make_unique<QCoro::Task<>>(
      ended(showDesktopAccountDeletionDialog(app.get(), *container), &closed));
  ASSERT_TRUE(waitFor([&] { return findShown<DesktopAccountDeletionDialog>(app.get()) != nullptr; }));
  auto* dialog = findShown<DesktopAccountDeletionDialog>(app.get());
  // Skip leaves the reason stage without a choice, which is the shortest way to the code entry.
  click(part("desktop_account_deletion.skip"));
  click(part("desktop_account_deletion.confirm_row"));
  click(part("desktop_account_deletion.confirm"));
  ASSERT_TRUE(waitFor([&] { return dialog->stage() == AccountDeletionStage::verification; }));
  const std::string route = "/api/v1/private/users/me";
  // The sixth digit submits by itself, so the hold has to be in place before typing.
  backend.hold(route);
  auto* pin = findShown<ui::ZorvaPinCode>(app.get(), "desktop_account_deletion.pin_code");
  ASSERT_NE(pin, nullptr);
  pin->input()->field()->setFocus();
  QTest::keyClicks(pin->input()->field(), "246810");
  settle();
  ASSERT_EQ(dialog->stage(), AccountDeletionStage::loading);
  resizeThrough();
  ASSERT_TRUE(waitFor([&] { return countRequests("DELETE", route) == 1; }));
  EXPECT_EQ(dialog->stage(), AccountDeletionStage::loading);
  backend.hold(route, false);
  ASSERT_TRUE(waitFor([&] { return closed; }, 8000)) << shownNames();
  EXPECT_EQ(countRequests("DELETE", route), 1);
  // The dialog's task can end before the navigation does, so the location gets its own wait.
  ASSERT_TRUE(waitFor([&] { return location() == "/Home"; })) << location().toStdString();
  EXPECT_TRUE(toastShown("Account deleted"));
  EXPECT_EQ(topRoute(), nullptr);
}

}  // namespace
}  // namespace zorva::test
