/*
 * Drives the avatar editors from both ends: the zoom mapping as plain arithmetic, then the desktop
 * dialog and the narrow page as widgets in a mounted app with a scripted backend. Each widget test
 * signs in, mounts a window whose size picks the layout, and writes its source picture to disk
 * before an editor loads it. A dialog runs as a pending task while the test clicks, and its answer
 * lands in a field that the test polls. Uploads are judged by the requests the backend saw and the
 * file left in the temporary folder.
 */
#include <QBuffer>
#include <QFileDialog>
#include <QLineEdit>
#include <QImageReader>
#include <QRegularExpression>
#include <QTimer>
#include <QWheelEvent>

#include "account_views_test.h"
#include "components/button/zorva_button.h"
#include "components/button/zorva_text_button.h"
#include "core/data/multipart_body.h"
#include "core/directories/app_directories.h"
#include "core/profile/profile_services.h"
#include "core/router/app_routes.h"
#include "feature/user/presentation/avatar_edit_page.h"
#include "feature/user/presentation/avatar_file.h"
#include "feature/user/presentation/avatar_image_editor.h"
#include "feature/user/presentation/avatar_zoom.h"
#include "feature/user/presentation/desktop_avatar_edit_dialog.h"
#include "foundation/interaction/zorva_focus_highlight.h"
#include "foundation/text/zorva_text.h"
#include "platform/state/async_providers.h"

namespace zorva::test {
namespace {

using json = nlohmann::json;

// The forward rows fit base + t × (8 − base) with t held to 0..1: base 2 at 0.5 gives 2 + 0.5 × 6
// = 5, and t = 1.3 gives the same 8 as t = 1. A base of 8 leaves no range, so 0.7 still yields 8.
TEST(AvatarZoom, SliderAndScaleTable) {
  struct Case {
    double base, t, scale;
  };
  for (const Case& c : std::vector<Case>{{1, 0, 1}, {1, 1, 8}, {1, 0.5, 4.5}, {1, -0.2, 1}, {1, 1.3, 8},
                                         {2, 0.5, 5}, {8, 0.7, 8}}) {
    EXPECT_DOUBLE_EQ(avatarScaleForZoom(c.base, c.t), c.scale) << c.base << " " << c.t;
  }
  struct Back {
    double base, total, t;
  };
  // The way back is (total − base) / (8 − base), held to 0..1: total 4.5 over base 1 is 3.5 / 7 =
  // 0.5. Bases 8 and 9 pin the edge where the divisor is zero or negative; both must answer 0.
  for (const Back& b : std::vector<Back>{{1, 8, 1}, {1, 4.5, 0.5}, {1, 0.5, 0}, {1, 9, 1}, {8, 8, 0}, {9, 3, 0},
                                         {2, 5, 0.5}}) {
    EXPECT_DOUBLE_EQ(avatarZoomForScale(b.base, b.total), b.t) << b.base << " " << b.total;
  }
}

// Stands in for the app's directories so that all files of a test land under one root. The base,
// asset and working folders share "support", while "tmp" stays apart because the editors accept
// sources from there only.
class FixedDirectories : public AppDirectories {
 public:
  explicit FixedDirectories(QString root) : root_(std::move(root)) {}
  QCoro::Task<AppDirectoriesData> build() override {
    AppDirectoriesData d;
    d.tempDir = root_ + "/tmp";
    d.baseDir = d.assetDir = d.workingDir = root_ + "/support";
    // Both folders are made here because QImage::save does not create missing parents; without
    // this, picture() would write nothing.
    QDir().mkpath(d.tempDir);
    QDir().mkpath(d.baseDir);
    co_return d;
  }

 private:
  QString root_;
};

class AvatarViewsTest : public AccountViewsTest {
 protected:
  std::vector<ProviderOverride> extraOverrides() override {
    // The lambda reads dir when the provider is built, not when the override is listed, so the
    // path belongs to this test's own folder.
    return {appDirectoriesProvider.overrideWith([this] { return std::make_shared<FixedDirectories>(dir.path()); })};
  }
  void SetUp() override {
    AccountViewsTest::SetUp();
    // Runs the provider to its end before any test body, so the temporary folder exists by the
    // first picture() call. The base SetUp must come first, as it supplies the container.
    runTask(readFuture(*container, appDirectoriesProvider));
    tempDir = dir.path() + "/tmp";
  }
  // A picture in the temporary folder, as the picker's copy lies there.
  QString picture(const QString& name, QSize size = QSize(800, 600)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(80, 49, 232));
    // Paints the left half yellow over the violet fill, so a picture has a visible edge and a turn
    // or shift can be seen in the grabs. At the default 800 wide, columns 0 to 399 are yellow.
    for (int x = 0; x < size.width() / 2; ++x)
      for (int y = 0; y < size.height(); ++y) image.setPixel(x, y, qRgb(255, 200, 0));
    const QString path = tempDir + "/" + name;
    // The suffix of the name chooses the file format, so callers must pass one Qt can write.
    image.save(path);
    return path;
  }
  // Bridges a dialog's task to a field the test can poll. The outer optional stays empty until the
  // task ends; the inner one is the dialog's own answer. The pointer must stay valid until then,
  // which is why it points at a fixture member.
  static QCoro::Task<> capture(QCoro::Task<std::optional<bool>> task, std::optional<std::optional<bool>>* out) {
    *out = co_await std::move(task);
  }
  // Starts the dialog without awaiting it, since it ends only when the test closes it. It then
  // waits for the widget and for the load to settle. A failed load also ends the wait, so callers
  // that need a picture must check loadState(); null means the dialog never appeared.
  DesktopAvatarEditDialog* openDialog(const QString& path) {
    // Clears the answer of an earlier dialog, which would otherwise satisfy a wait on has_value()
    // at once.
    dialogResult.reset();
    pending = std::make_unique<QCoro::Task<>>(
        capture(showDesktopAvatarEditDialog(path, app.get(), *container), &dialogResult));
    waitFor([&] { return findShown<DesktopAvatarEditDialog>(app.get()) != nullptr; }, 2000);
    auto* d = findShown<DesktopAvatarEditDialog>(app.get());
    if (d) waitFor([&] { return d->editor()->loadState() != AvatarImageEditor::LoadState::loading; }, 3000);
    return d;
  }
  void wheel(QWidget* w, int notches) {
    // Qt counts 120 units of angle delta for one wheel notch, so 3 notches send 360 and −2 send
    // −240. Positive values zoom in.
    QWheelEvent e(QPointF(w->width() / 2.0, w->height() / 2.0), w->mapToGlobal(QPointF(w->width() / 2.0, 0)),
                  QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    settle();
  }
  QString tempDir;
  std::optional<std::optional<bool>> dialogResult;
  std::unique_ptr<QCoro::Task<>> pending;
};

TEST_F(AvatarViewsTest, DesktopSliderFollowsTheMappingWheelAndReset) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto* d = openDialog(picture("zoom.png"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->editor()->loadState(), AvatarImageEditor::LoadState::loaded);
  // Before the slider is used, wheel zooming leaves it at 0.
  wheel(d->editor(), 3);
  // Three notches multiply the scale by 1.1 each: 1.1³ = 1.331.
  EXPECT_GT(d->editor()->editDetails()->totalScale, 1.3);
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 0);
  // The base stays unset until the slider is first used; that first use fixes the current scale as
  // position 0.
  EXPECT_FALSE(d->baseScale().has_value());
  // Zoom-in steps stop at 1, which is always scale 8.
  auto* zoomIn = findShown<QWidget>(d, "desktop_avatar_editor_zoom_in");
  // More clicks than the range needs; the surplus ones check that the position stops at 1 instead
  // of running past it.
  for (int i = 0; i < 14; ++i) click(zoomIn);
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 1);
  EXPECT_DOUBLE_EQ(d->editor()->editDetails()->totalScale, 8);
  const double base = *d->baseScale();
  // The first zoom-in click took the wheel's 1.331 as the base, and the later clicks left it
  // alone.
  EXPECT_NEAR(base, std::pow(1.1, 3), 1e-9);
  // Now the slider follows the wheel.
  wheel(d->editor(), -2);
  // The expected position is worked out from the editor's own scale, so this holds whatever factor
  // a downward notch applies.
  EXPECT_NEAR(d->zoomPosition(), avatarZoomForScale(base, d->editor()->editDetails()->totalScale), 1e-9);
  EXPECT_LT(d->zoomPosition(), 1);
  auto* zoomOut = findShown<QWidget>(d, "desktop_avatar_editor_zoom_out");
  for (int i = 0; i < 14; ++i) click(zoomOut);
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 0);
  // Position 0 brings back the base of 1.331, not 1: the slider cannot go below the scale at which
  // it was first used.
  EXPECT_NEAR(d->editor()->editDetails()->totalScale, base, 1e-9);
  // Reset: slider to 0, the reset scale the new 0.
  click(zoomIn);
  click(findShown<QWidget>(d, "desktop_avatar_editor_reset"));
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 0);
  // Reset stores a new base rather than clearing it, so from here on the slider keeps following
  // the wheel.
  ASSERT_TRUE(d->baseScale().has_value());
  EXPECT_DOUBLE_EQ(*d->baseScale(), 1);
  // A turn is a quarter anticlockwise; one arriving during the animation is ignored.
  click(findShown<QWidget>(d, "desktop_avatar_editor_rotate"));
  click(findShown<QWidget>(d, "desktop_avatar_editor_rotate"));
  // Waits for the animation to end, as the angle is read afterwards. Had the second click counted,
  // the result would be −π instead of −π/2.
  ASSERT_TRUE(waitFor([&] { return !d->editor()->rotating(); }));
  EXPECT_DOUBLE_EQ(d->editor()->cropState()->editDetails->rotationRadians, -M_PI / 2);
}

// The zoom slider is reached with Tab and then moves with the keys a slider
// answers; only focus that the keyboard brought shows its ring.
TEST_F(AvatarViewsTest, DesktopSliderTakesTheKeysAndShowsKeyboardFocus) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  // QApplication::focusWidget() is null while no window of the application is active, and the
  // checks below depend on it.
  app->activateWindow();
  auto* d = openDialog(picture("keys.png"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->editor()->loadState(), AvatarImageEditor::LoadState::loaded);
  auto* slider = findShown<QWidget>(d, "desktop_avatar_editor_zoom_slider");
  auto* zoomOut = findShown<QWidget>(d, "desktop_avatar_editor_zoom_out");
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(zoomOut, nullptr);
  // The reference picture is taken at position 0 with no focus. Later comparisons hold only with
  // the thumb back at 0, since a moved thumb would change the pixels too.
  const QImage unfocused = slider->grab().toImage();
  // A click on zoom-out focuses it (at 0 it changes nothing); Tab moves on.
  click(zoomOut);
  key(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), slider);
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 0);
  EXPECT_NE(slider->grab().toImage(), unfocused) << "no focus ring";
  grab("desktop_avatar_editor_slider_focused_1280x800", AppLocale::en);

  struct Step {
    Qt::Key key;
    double position;
  };
  // The steps build on each other: End and Home jump to the ends, the Page keys move by 0.25 and
  // the arrows by 0.1. From 0.25, Up and Right lead to 0.45, Down and Left back to 0.25, PageDown
  // to 0. The last Left checks that 0 is the floor, and it leaves the slider where the picture
  // comparison needs it.
  const Step steps[] = {{Qt::Key_End, 1},       {Qt::Key_Home, 0},  {Qt::Key_PageUp, 0.25}, {Qt::Key_Up, 0.35},
                        {Qt::Key_Right, 0.45},  {Qt::Key_Down, 0.35}, {Qt::Key_Left, 0.25}, {Qt::Key_PageDown, 0},
                        {Qt::Key_Left, 0}};
  for (const Step& s : steps) {
    key(slider, s.key);
    // Adding 0.1 repeatedly is not exact in binary, hence the tolerance.
    EXPECT_NEAR(d->zoomPosition(), s.position, 1e-9) << QKeySequence(s.key).toString().toStdString();
  }
  EXPECT_TRUE(ui::ZorvaFocusHighlight::isHighlighted(slider));

  // Focus given by a click at the thumb (position 0) shows no ring.
  click(zoomOut);
  ASSERT_EQ(QApplication::focusWidget(), zoomOut);
  EXPECT_EQ(slider->grab().toImage(), unfocused);
  click(slider, QPoint(12, slider->height() / 2));
  ASSERT_EQ(QApplication::focusWidget(), slider);
  // Shows that the click did not move the thumb; otherwise the picture comparison that follows
  // would fail for a reason other than the ring.
  EXPECT_DOUBLE_EQ(d->zoomPosition(), 0);
  EXPECT_EQ(slider->grab().toImage(), unfocused) << "a ring after a click";
}

// The dialog keeps 20 from the window's edges; a short window takes height
// from the picture's area, never from the header or the actions.
TEST_F(AvatarViewsTest, TheDesktopDialogKeepsTwentyFromTheEdgesOfAShortWindow) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto* d = openDialog(picture("inset.png"));
  ASSERT_NE(d, nullptr);
  struct Case {
    QSize window;
    QRect surface;
  };
  // The surface is 540 × 560 and centred: (1280 − 540) / 2 = 370 and (800 − 560) / 2 = 120. At
  // height 600 the margin is exactly 20. At 560 the height shrinks to 560 − 2 × 20 = 520.
  const Case cases[] = {
      {QSize(1280, 800), QRect(370, 120, 540, 560)},
      {QSize(1000, 600), QRect(230, 20, 540, 560)},
      {QSize(1280, 560), QRect(370, 20, 540, 520)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
    // Resizes under the open dialog, so each case checks a new layout of the same widget and not a
    // fresh opening.
    app->resize(c.window);
    settle();
    EXPECT_EQ(QRect(d->mapTo(app.get(), QPoint(0, 0)), d->size()), c.surface);
    for (const char* name : {"desktop_avatar_editor_close", "desktop_avatar_editor_save",
                             "desktop_avatar_editor_cancel", "desktop_avatar_editor_reset"}) {
      auto* w = findShown<QWidget>(d, name);
      ASSERT_NE(w, nullptr) << name;
      // Compares in the dialog's own coordinates; a button cut off by even one pixel fails.
      EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d, QPoint(0, 0)), w->size()))) << name;
    }
    // The preview keeps its height in all three windows, also where the surface has lost 40.
    EXPECT_EQ(findShown<QWidget>(d, "desktop_avatar_editor_preview")->height(), 240);
    if (c.window.height() == 560) grab("desktop_avatar_editor_1280x560", AppLocale::en);
  }
}

TEST_F(AvatarViewsTest, DesktopSaveUploadsA512SquareJpegWhileTheLoopTurns) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto* d = openDialog(picture("pick.png"));
  ASSERT_NE(d, nullptr);
  int ticks = 0;
  // Counts turns of the event loop. Work that blocked the thread during the save would starve this
  // timer.
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  // Scripted before the click, because the save starts its requests on its own once pressed.
  backend.script("PATCH", "/api/v1/private/users/me/profile/avatar", 200,
                 {{"avatarUrl", "https://img.example/1.png"}}, 1, 300);
  click(findShown<QWidget>(d, "desktop_avatar_editor_save"));
  // Checked straight after the click, without a wait: the saving state must be set before control
  // returns, or a quick second press could start another save.
  ASSERT_TRUE(d->saving());
  // Saving: Save shows its loading state and takes no second press, Reset neither.
  auto* save = dynamic_cast<ui::ZorvaButton*>(findShown<QWidget>(d, "desktop_avatar_editor_save"));
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->params().loading);
  EXPECT_FALSE(save->isEnabledButton());
  auto* reset = dynamic_cast<ui::ZorvaTextButton*>(findShown<QWidget>(d, "desktop_avatar_editor_reset"));
  ASSERT_NE(reset, nullptr) << "a text button";
  EXPECT_FALSE(reset->isEnabledButton());
  // Saving: nothing closes it.
  key(topRoute(), Qt::Key_Escape);
  // The point (4, 4) lies outside the centred surface, so this is a press beside the dialog.
  click(topRoute(), QPoint(4, 4));
  click(findShown<QWidget>(d, "desktop_avatar_editor_cancel"));
  EXPECT_EQ(findShown<DesktopAvatarEditDialog>(app.get()), d);
  ASSERT_TRUE(waitFor([&] { return dialogResult.has_value(); }, 8000));
  EXPECT_EQ(*dialogResult, std::optional<bool>(true));
  // More than 10 ticks at 5 ms apart mean at least some 55 ms in which the loop was served.
  EXPECT_GT(ticks, 10) << "the event loop kept turning during the save";
  const auto a = account();
  ASSERT_EQ(a["lastUploadOrder"].size(), 2u) << a.dump();
  // The order of the multipart fields is part of the contract: the type goes ahead of the picture
  // data.
  EXPECT_EQ(a["lastUploadOrder"][0], "image_type");
  EXPECT_EQ(a["lastUploadOrder"][1], "images");
  QString fileName;
  for (const auto& part : a["lastUpload"])
    if (part["name"] == "images") fileName = QString::fromStdString(part["filename"].get<std::string>());
  EXPECT_TRUE(QRegularExpression("^avatar_\\d+\\.jpg$").match(fileName).hasMatch()) << fileName.toStdString();
  // Reads back the file the save left in the temporary folder. A missing file gives an empty
  // format and an invalid size, so both checks would fail.
  QImageReader written(tempDir + "/" + fileName);
  EXPECT_EQ(written.format(), "jpeg");
  EXPECT_EQ(written.size(), QSize(512, 512));
}

TEST_F(AvatarViewsTest, EditorsRefuseASourceOutsideTheTemporaryFolder) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  QTemporaryDir outside;
  QImage(64, 64, QImage::Format_RGB32).save(outside.filePath("x.png"));
  QDir().mkpath(tempDir + "/sub");
  // Covers a real picture elsewhere, a path that starts in the folder but climbs out through "..",
  // a system file, a network share and a file URL.
  const QStringList refused{outside.filePath("x.png"), tempDir + "/../x.png", "/etc/passwd",
                            "\\\\host\\share\\a.png", "file://" + outside.filePath("x.png"), ""};
  for (const QString& path : refused) EXPECT_FALSE(avatarSourceAllowed(*container, path)) << path.toStdString();
  // The counterpart: a picture inside the folder passes, so the refusals above do not come from a
  // check that refuses everything.
  EXPECT_TRUE(avatarSourceAllowed(*container, picture("ok.png")));

  mount(QSize(1280, 800));
  auto* d = openDialog(outside.filePath("x.png"));
  ASSERT_NE(d, nullptr);
  // The dialog still opens for a refused source, but its editor ends in the failed state.
  EXPECT_EQ(d->editor()->loadState(), AvatarImageEditor::LoadState::failed);
  click(findShown<QWidget>(d, "desktop_avatar_editor_save"));
  // Gives a wrongly started upload time to show up before the request count is read.
  settle(200);
  EXPECT_FALSE(d->saving());
  EXPECT_EQ(countRequests("POST", "/api/v1/private/images"), 0);
  click(findShown<QWidget>(d, "desktop_avatar_editor_cancel"));
  ASSERT_TRUE(waitFor([&] { return dialogResult.has_value(); }));
  // Cancelling answers false, which differs from an empty inner optional.
  EXPECT_EQ(*dialogResult, std::optional<bool>(false));

  // A location naming another file opens the narrow editor with nothing loaded.
  mount(QSize(420, 860));
  AvatarEditRoute route;
  route.avatarPath = outside.filePath("x.png");
  router().push(route.location());
  ASSERT_TRUE(waitFor([&] { return findShown<AvatarEditPage>(app.get()) != nullptr; }));
  auto* page = findShown<AvatarEditPage>(app.get());
  EXPECT_FALSE(page->sourceAllowed());
  // Calls the save path directly, past the buttons: it must finish by itself and send nothing.
  runTask(page->cropImage());
  EXPECT_EQ(countRequests("POST", "/api/v1/private/images"), 0);
}

TEST_F(AvatarViewsTest, TheEditorDoesNotReadAPictureAboveTheUploadLimit) {
  // A real picture, padded to the size (the decoder ignores what follows it).
  const auto padded = [&](const QString& name, qint64 size) {
    QFile f(picture(name, QSize(64, 64)));
    // ReadWrite keeps the picture already written; WriteOnly would truncate it, and the resize
    // would then leave a file that cannot be decoded.
    f.open(QIODevice::ReadWrite);
    f.resize(size);
    return f.fileName();
  };
  // The limit is inclusive: a file of exactly the limit loads, one byte more fails. Both hold the
  // same small picture, so only the file size can make the difference.
  const std::pair<qint64, AvatarImageEditor::LoadState> cases[] = {
      {kMaxUploadFileBytes, AvatarImageEditor::LoadState::loaded},
      {kMaxUploadFileBytes + 1, AvatarImageEditor::LoadState::failed},
  };
  for (const auto& [size, state] : cases) {
    // A new editor for each case, so the state of the first load cannot pass for that of the
    // second.
    AvatarImageEditor editor({});
    runTask(editor.load(padded(QString("big%1.png").arg(size), size)));
    EXPECT_EQ(editor.loadState(), state) << size;
  }
}

// Opens the dialog through the provider's service instead of the free function, which checks that
// the service is wired to this same editor and hands its answer back.
TEST_F(AvatarViewsTest, TheDesktopProfileOpensThisEditorThroughItsServices) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  const auto services = container->read(profileServicesProvider);
  dialogResult.reset();
  pending = std::make_unique<QCoro::Task<>>(
      capture(services.showDesktopAvatarEditDialog(picture("profile.png"), app.get()), &dialogResult));
  ASSERT_TRUE(waitFor([&] { return findShown<DesktopAvatarEditDialog>(app.get()) != nullptr; }));
  click(findShown<QWidget>(app.get(), "desktop_avatar_editor_close"));
  // The first dialog must have ended before the next service opens another one.
  ASSERT_TRUE(waitFor([&] { return dialogResult.has_value(); }));
  EXPECT_EQ(*dialogResult, std::optional<bool>(false));
  services.showDesktopAccountDeletionDialog(app.get());
  EXPECT_TRUE(waitFor([&] { return findShown<QWidget>(app.get(), "desktop_account_deletion.reason") != nullptr; }));
}

// The whole narrow road with the real file dialog: the camera button, a file
// chosen in the dialog, its copy in the temporary folder on the edit page,
// then the upload and the profile change.
TEST_F(AvatarViewsTest, TheUserCentreCameraPicksEditsAndUploads) {
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  UserCenterRoute{}.push(router());
  ASSERT_TRUE(waitFor([&] { return findShown<QWidget>(app.get(), "user_center.camera") != nullptr; }));
  // The picture starts outside the temporary folder, so a file of that name found there later can
  // only be the copy.
  QTemporaryDir elsewhere;
  QImage(300, 200, QImage::Format_RGB32).save(elsewhere.filePath("me.png"));
  click(findShown<QWidget>(app.get(), "user_center.camera"));
  QFileDialog* dialog = nullptr;
  // Looks for the dialog among the top-level windows first, then among the app's children, so the
  // test does not depend on how it is parented.
  ASSERT_TRUE(waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
    if (!dialog)
      for (auto* d : app->findChildren<QFileDialog*>())
        if (d->isVisible()) dialog = d;
    return dialog != nullptr;
  }));
  // Typed as a user would: the focused name field ignores selectFile().
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(elsewhere.filePath("me.png"));
  // QFileDialog::accept() is protected, so it is reached as a slot through the meta-object.
  QMetaObject::invokeMethod(dialog, "accept");

  const QString copy = tempDir + "/me.png";
  ASSERT_TRUE(waitFor([&] {
    auto* p = findShown<AvatarEditPage>(app.get());
    return p && p->editor()->loadState() == AvatarImageEditor::LoadState::loaded;
  })) << location().toStdString();
  EXPECT_TRUE(QFile::exists(copy));
  AvatarEditRoute expected;
  // The address must carry the copy's path, not that of the chosen file, which the editor would
  // refuse.
  expected.avatarPath = copy;
  EXPECT_EQ(location(), expected.location());

  click(findShown<QWidget>(app.get(), "avatar_edit.save"));
  EXPECT_TRUE(
      waitFor([&] { return countRequests("PATCH", "/api/v1/private/users/me/profile/avatar") == 1; }));
  // The profile change comes after the upload, so by the time the PATCH is seen the count is final
  // for one save; a second upload would show here.
  EXPECT_EQ(countRequests("POST", "/api/v1/private/images"), 1);
}

class AvatarPicturesTest : public AvatarViewsTest, public ::testing::WithParamInterface<AppLocale> {};

TEST_P(AvatarPicturesTest, DesktopDialog) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(1280, 800));
  auto* d = openDialog(picture("shot.png"));
  ASSERT_NE(d, nullptr);
  // One step in moves the slider off 0, so the grab shows a thumb within its track.
  click(findShown<QWidget>(d, "desktop_avatar_editor_zoom_in"));
  grab("desktop_avatar_editor_1280x800", locale);
}

TEST_P(AvatarPicturesTest, NarrowPage) {
  const AppLocale locale = GetParam();
  setLocale(locale);
  signInWith(userJson(), json::array({deviceJson(1)}));
  mount(QSize(420, 860));
  AvatarEditRoute route;
  route.avatarPath = picture("narrow.png");
  router().push(route.location());
  ASSERT_TRUE(waitFor([&] {
    auto* p = findShown<AvatarEditPage>(app.get());
    return p && p->editor()->loadState() == AvatarImageEditor::LoadState::loaded;
  }));
  grab("avatar_edit_420x860", locale);
  // Cancel's area: its label's one-line width plus 32, 60 at least.
  auto* cancel = findShown<ui::ZorvaTextButton>(app.get(), "avatar_edit.cancel");
  ASSERT_NE(cancel, nullptr);
  const int label = int(
      ui::singleLineSize(cancel->params().label, ui::ZorvaTextButtonThemeData::of(cancel).textStyle).width());
  // A label 20 wide gives 52, raised to 60; one 40 wide gives 72. The tolerance of 1 covers the
  // fraction cut off by the conversion to int.
  EXPECT_NEAR(cancel->width(), std::max(60, label + 32), 1);
  // On the black page the labels stay white under the pointer and while pressed.
  for (const char* name : {"avatar_edit.cancel", "avatar_edit.save", "avatar_edit.reset"}) {
    auto* b = findShown<ui::ZorvaTextButton>(app.get(), name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->foregroundFor({false, true, false}), QColor(Qt::white)) << name;
    EXPECT_EQ(b->foregroundFor({false, false, true}), QColor(Qt::white)) << name;
  }
  // A narrow save leaves the page with the success toast.
  const QString before = location();
  runTask(findShown<AvatarEditPage>(app.get())->cropImage());
  EXPECT_TRUE(waitFor([&] { return toastShown(locale == AppLocale::en ? "Updated successfully" : ""); }));
  EXPECT_NE(location(), before);
}

// Runs both picture tests once in each locale, which gives every grab an English and a Chinese
// version.
INSTANTIATE_TEST_SUITE_P(Locales, AvatarPicturesTest, ::testing::Values(AppLocale::en, AppLocale::zhHans));

}  // namespace
}  // namespace zorva::test
