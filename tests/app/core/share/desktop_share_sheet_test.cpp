/*
 * Drives the desktop share sheet in a real themed window and checks what reaches the clipboard,
 * the disk and the caller. A share call returns a task; for a text, the card is already in the
 * window's overlay by then, so a test finds its widgets by object name, clicks or presses Escape,
 * and afterwards runs the task to read the result. For files, a coroutine given to the constructor
 * stands in for the save dialog and answers with a path or with nothing.
 */
#include <gtest/gtest.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "components/button/zorva_text_button.h"
#include "core/share/desktop_share_sheet.h"
#include "platform/ui/overlay_host.h"
#include "run_task.h"
#include "themed_window.h"
#include "test_files.h"

namespace zorva {
namespace {

using zorva::test::writeFile;

using test::ThemedWindow;

// Several widgets may share an object name, so the cast picks the first one that is also a W. The
// result is null when none fits, which is why callers assert on it before they go on to use a
// card.
template <class W>
W* named(QWidget* root, const char* name) {
  for (QWidget* w : root->findChildren<QWidget*>(name))
    if (auto* t = dynamic_cast<W*>(w)) return t;
  return nullptr;
}

// A file that can't be opened reads as empty, so a comparison with expected bytes fails as a
// normal test failure.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DesktopShareSheetTest, ATextIsShownAndCopyPutsItOnTheClipboard) {
  struct Case {
    const char* name;
    const char* press;  // object name, or nullptr for Escape
    ShareResult result;
    bool copied;
  };
  for (const Case& c : {Case{"copy", "share_sheet.copy", {ShareResultStatus::success, "shared"}, true},
                        Case{"close", "share_sheet.close", {ShareResultStatus::dismissed, "dismissed"}, false},
                        Case{"escape", nullptr, {ShareResultStatus::dismissed, "dismissed"}, false}}) {
    SCOPED_TRACE(c.name);
    // Gives the clipboard a known value in each round. The copy case runs first, and its link
    // would otherwise still be there when the two dismissed cases check that nothing was copied.
    QGuiApplication::clipboard()->setText("before");
    ThemedWindow w;
    DesktopShareSheet sheet(*w.container);
    // The task stays pending while the card is open; the click or key press below is what lets it
    // finish. Running it here would wait for an answer nobody gives.
    auto task = sheet.shareText(w.window.get(), "https://zorvavpn.test/i/AB12");
    OverlayHost* host = OverlayHost::of(w.window.get());
    ASSERT_NE(host, nullptr);
    auto* card = named<QWidget>(w.window.get(), "share_sheet");
    ASSERT_NE(card, nullptr);
    auto* text = named<QLabel>(card, "share_sheet.text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "https://zorvavpn.test/i/AB12");
    EXPECT_EQ(named<QLabel>(card, "share_sheet.title")->text(), "Share");
    if (c.copied) w.grab("share_sheet_text");
    if (c.press) {
      auto* button = named<ui::ZorvaTextButton>(card, c.press);
      ASSERT_NE(button, nullptr);
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    } else {
      w.key(Qt::Key_Escape);
    }
    EXPECT_EQ(test::runTask(std::move(task)), c.result);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied ? "https://zorvavpn.test/i/AB12" : "before");
  }
}

// The link has 34 + 120 = 154 characters, too long for the card. The label holds a shortened text,
// while the accessible name and the clipboard must carry the link in full.
TEST(DesktopShareSheetTest, ALongLinkFitsTheCardAndIsCopiedWhole) {
  const QString link = "https://zorvavpn.test/invite?code=" + QString(120, 'x');
  ThemedWindow w;
  DesktopShareSheet sheet(*w.container);
  auto task = sheet.shareText(w.window.get(), link);
  auto* card = named<QWidget>(w.window.get(), "share_sheet");
  ASSERT_NE(card, nullptr);
  auto* text = named<QLabel>(card, "share_sheet.text");
  EXPECT_LE(text->width(), card->width());
  EXPECT_NE(text->text(), link);
  EXPECT_EQ(text->accessibleName(), link);
  auto* copy = named<ui::ZorvaTextButton>(card, "share_sheet.copy");
  QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
  EXPECT_EQ(test::runTask(std::move(task)).status, ShareResultStatus::success);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

TEST(DesktopShareSheetTest, AFileIsSavedAsACopyWhereTheUserChooses) {
  QTemporaryDir dir;
  const QString source = dir.filePath("diagnostic-1.zip");
  writeFile(source, "PK-archive");
  const QString target = dir.filePath("saved/kept.zip");
  QDir().mkpath(dir.filePath("saved"));
  writeFile(target, "old bytes");  // the save dialog already asked to replace it
  ThemedWindow w;
  QString suggested;
  DesktopShareSheet sheet(*w.container, [&](QWidget*, QString, QString s) -> QCoro::Task<std::optional<QString>> {
    suggested = s;
    co_return target;
  });
  const auto result = test::runTask(sheet.shareFiles(w.window.get(), {{source, "application/zip", "../../evil.zip"}}));
  EXPECT_EQ(result.status, ShareResultStatus::success);
  EXPECT_EQ(QFileInfo(suggested).fileName(), "evil.zip");  // a display name names no folder
  EXPECT_EQ(readFile(target), "PK-archive");
  EXPECT_EQ(readFile(source), "PK-archive");  // the caller's file stays for its own clean-up
}

TEST(DesktopShareSheetTest, FilesAnswerDismissedOrUnavailable) {
  QTemporaryDir dir;
  const QString source = dir.filePath("a.zip");
  writeFile(source, "PK");
  ThemedWindow w;
  struct Case {
    const char* name;
    std::vector<ShareFile> files;
    std::optional<QString> chosen;
    ShareResultStatus status;
  };
  // Each row has one cause of its own: no path chosen, a source that doesn't exist, an empty list,
  // and a target in a folder nobody created. Only the first counts as dismissed; the other three
  // are unavailable, even though a path was chosen.
  const std::vector<Case> cases = {
      {"cancelled", {{source, "application/zip", ""}}, std::nullopt, ShareResultStatus::dismissed},
      {"missing file", {{dir.filePath("gone.zip"), "application/zip", ""}}, dir.filePath("x.zip"),
       ShareResultStatus::unavailable},
      {"nothing to share", {}, dir.filePath("x.zip"), ShareResultStatus::unavailable},
      {"unwritable target", {{source, "application/zip", ""}}, dir.filePath("no/such/folder/x.zip"),
       ShareResultStatus::unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopShareSheet sheet(*w.container, [&](QWidget*, QString, QString) -> QCoro::Task<std::optional<QString>> {
      co_return c.chosen;
    });
    EXPECT_EQ(test::runTask(sheet.shareFiles(w.window.get(), c.files)).status, c.status);
  }
}

}  // namespace
}  // namespace zorva
