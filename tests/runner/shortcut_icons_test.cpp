/*
 * Checks that choosing an app icon copies its file to one fixed place in the user's data folder
 * and points this program's desktop entries at that copy. The fixture moves HOME and the XDG
 * folders into a temporary directory, so updateShortcutIcons and collectShortcutCandidates find
 * only what a test wrote there. Tests write entries first, run the update, then compare whole
 * files byte for byte.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shortcut_icons.h"
#include "test_files.h"

using namespace zorva::runner;
namespace fs = std::filesystem;

namespace {

using zorva::test::writeFile;

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A home of its own: desktop, applications menu and autostart folders, and a
// program folder with the three icon files.
class ShortcutIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Kept in the order TearDown reads them back by index: HOME, data, config.
    saved_ = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
    program_ = home_.path() + "/opt/ZorvaVPN/ZorvaVPN";
    writeFile(program_, "program");
  }
  void TearDown() override {
    qputenv("HOME", saved_[0]);
    qputenv("XDG_DATA_HOME", saved_[1]);
    qputenv("XDG_CONFIG_HOME", saved_[2]);
  }
  // Each file's content is its own name, so reading the copy tells which icon was picked. Tests
  // that need no icons leave this call out.
  void installIcons() {
    for (const char* name : {"app_icon.ico", "app_icon_vip.ico", "app_icon_svip.ico"}) {
      writeFile(home_.path() + "/opt/ZorvaVPN/" + name, QByteArray("icon ") + name);
    }
  }
  QString path(const QString& relative) const { return home_.path() + "/" + relative; }
  // The copy has this name whichever icon is chosen, so an entry once pointed here stays right
  // when the icon changes.
  QString copyPath() const { return path("data/Zorva Labs, LLC/ZorvaVPN/icons/app_icon.ico"); }

  QTemporaryDir home_;
  QList<QByteArray> saved_;
  QString program_;
};

}  // namespace

TEST_F(ShortcutIcons, CopiesTheIconAndRepointsOnlyThisProgramsEntries) {
  installIcons();
  // The second group has an Icon line of its own. Only the one under [Desktop Entry] may change,
  // so Icon=keep has to survive.
  const QByteArray menuEntry = "[Desktop Entry]\nType=Application\nName=ZorvaVPN\nExec=" + program_.toUtf8() +
                               " %u\nIcon=zorvavpn\n\n[Desktop Action quit]\nExec=other\nIcon=keep\n";
  // Quoted and spelled with "..", this path still resolves to program_, so the entry counts as
  // this program's. It has no Icon line, so one is expected right below the group header.
  const QByteArray desktopEntry =
      "[Desktop Entry]\nName=ZorvaVPN\nExec=\"" + path("opt/ZorvaVPN/../ZorvaVPN/ZorvaVPN").toUtf8() + "\"\n";
  // Same file name, but Exec leads to a program in another folder, so the file must stay as it is,
  // Icon=old included.
  const QByteArray otherCopy =
      "[Desktop Entry]\nExec=" + path("elsewhere/ZorvaVPN").toUtf8() + "\nIcon=old\n";
  writeFile(path("data/applications/ZorvaVPN.desktop"), menuEntry);
  writeFile(path("Desktop/ZorvaVPN.desktop"), desktopEntry);
  writeFile(path("config/autostart/ZorvaVPN.desktop"), otherCopy);

  updateShortcutIcons(kIconVip, fs::path(program_.toStdString()));

  EXPECT_EQ(readAll(copyPath()), "icon app_icon_vip.ico");
  const QByteArray icon = "Icon=" + copyPath().toUtf8();
  EXPECT_EQ(readAll(path("data/applications/ZorvaVPN.desktop")),
            QByteArray(menuEntry).replace("Icon=zorvavpn", icon));
  EXPECT_EQ(readAll(path("Desktop/ZorvaVPN.desktop")),
            QByteArray(desktopEntry).replace("[Desktop Entry]\n", "[Desktop Entry]\n" + icon + "\n"));
  EXPECT_EQ(readAll(path("config/autostart/ZorvaVPN.desktop")), otherCopy);

  // Again with another icon: the one copy is overwritten, entries unchanged.
  updateShortcutIcons(kIconSvip, fs::path(program_.toStdString()));
  EXPECT_EQ(readAll(copyPath()), "icon app_icon_svip.ico");
  EXPECT_EQ(readAll(path("data/applications/ZorvaVPN.desktop")),
            QByteArray(menuEntry).replace("Icon=zorvavpn", icon));
}

TEST_F(ShortcutIcons, MissingIconFilesTouchNothing) {
  const QByteArray entry = "[Desktop Entry]\nExec=" + program_.toUtf8() + "\nIcon=zorvavpn\n";
  writeFile(path("data/applications/ZorvaVPN.desktop"), entry);
  // installIcons was not called, so there is no source to copy. The entry must then keep its old
  // icon rather than name a copy that does not exist.
  updateShortcutIcons(kIconDefault, fs::path(program_.toStdString()));
  EXPECT_FALSE(QFile::exists(copyPath()));
  EXPECT_EQ(readAll(path("data/applications/ZorvaVPN.desktop")), entry);
}

TEST_F(ShortcutIcons, CandidatesFollowTheUsersFolders) {
  // $HOME in this file stands for the temporary home, so the desktop folder becomes Schreibtisch
  // there. None of the three entries exists, yet all are listed: desktop, menu, autostart.
  writeFile(path("config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  const auto candidates = collectShortcutCandidates();
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(QString::fromStdString(candidates[0].string()), path("Schreibtisch/ZorvaVPN.desktop"));
  EXPECT_EQ(QString::fromStdString(candidates[1].string()), path("data/applications/ZorvaVPN.desktop"));
  EXPECT_EQ(QString::fromStdString(candidates[2].string()), path("config/autostart/ZorvaVPN.desktop"));
}
