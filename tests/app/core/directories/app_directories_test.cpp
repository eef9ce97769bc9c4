#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/directories/app_directories.h"
#include "run_task.h"
#include "test_files.h"

namespace zorva {
namespace {

using zorva::test::writeFile;

QStringList entriesOf(const QString& zip) {
  QStringList names;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  const QByteArray name = QFile::encodeName(zip);
  EXPECT_EQ(archive_read_open_filename(a, name.constData(), 10240), ARCHIVE_OK);
  archive_entry* e = nullptr;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) names << QString::fromUtf8(archive_entry_pathname(e));
  archive_read_free(a);
  names.sort();
  return names;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permission bits as lstat sees them, -1 when the path is missing.
int modeOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

QString userTempName() { return QStringLiteral("zorvavpn-%1").arg(geteuid()); }

TEST(AppDirectoriesTest, ResolveCreatesSupportButNotTemp) {
  QTemporaryDir root;
  const QString support = root.filePath("a/b/support");
  const QString temp = root.filePath("tmp-missing");
  auto d = AppDirectories::resolve(support, temp);
  EXPECT_EQ(d.assetDir, d.baseDir);
  EXPECT_EQ(d.workingDir, d.baseDir);
  EXPECT_NE(d.tempDir, d.baseDir);
  EXPECT_TRUE(QDir(support).exists());
  EXPECT_FALSE(QDir(temp).exists());
  EXPECT_TRUE(AppDirectories::leafLogsDirectory(d).endsWith("/logs"));
  // Every folder made on the way is the user's alone.
  for (const QString& made : {root.filePath("a"), root.filePath("a/b"), support, support + "/logs"})
    EXPECT_EQ(modeOf(made), 0700) << made.toStdString();
}

TEST(AppDirectoriesTest, ExportPacksRegularFilesAndSkipsLinks) {
  QTemporaryDir root;
  QTemporaryDir outside;
  auto d = AppDirectories::resolve(root.filePath("support"), root.filePath("tmp"));
  const QString logs = AppDirectories::leafLogsDirectory(d);

  auto empty = test::runTask(AppDirectories::exportLeafLogs(d));
  const QString copy = empty.path;
  EXPECT_TRUE(entriesOf(copy).isEmpty());
  EXPECT_EQ(empty.sourcePath, logs);
  qDebug() << empty.path << empty.sourcePath << empty.archiveSize;
  EXPECT_EQ(empty.path.toStdString(),
            root.filePath("tmp/" + userTempName() + "/exports/leaf-logs.zip").toStdString());

  writeFile(logs + "/core.log", "line\n");
  writeFile(logs + "/old/2025.log", QByteArray(4000, 'x'));
  writeFile(outside.filePath("secret.txt"), "private");
  QFile::link(outside.filePath("secret.txt"), logs + "/planted.txt");
  QFile::link(logs, logs + "/old/cycle");
  auto second = test::runTask(AppDirectories::exportLeafLogs(d));
  EXPECT_EQ(entriesOf(second.path), (QStringList{"core.log", "old/", "old/2025.log"}));
  EXPECT_EQ(second.archiveSize, QFileInfo(second.path).size());
  EXPECT_GT(second.archiveSize, empty.archiveSize);
}

// The system's temporary folder is writable by every user: nothing another
// user placed there may receive the archive or redirect its writing.
TEST(AppDirectoriesTest, ExportIgnoresLinksPlantedInTheTemporaryFolder) {
  QTemporaryDir root;
  QTemporaryDir planter;  // a folder the other user reads
  QTemporaryDir outside;
  auto d = AppDirectories::resolve(root.filePath("support"), root.filePath("tmp"));
  writeFile(AppDirectories::leafLogsDirectory(d) + "/core.log", "line\n");
  const QString victim = outside.filePath("victim");
  writeFile(victim, "keep");
  // The old fixed folder, planted as a link into the other user's folder.
  QDir().mkpath(root.filePath("tmp"));
  ASSERT_TRUE(QFile::link(planter.path(), root.filePath("tmp/exports")));
  // A link at the archive's own name in the user folder, as left by someone
  // who got in before an earlier version narrowed it.
  QDir().mkpath(root.filePath("tmp/" + userTempName() + "/exports"));
  const QString own = root.filePath("tmp/" + userTempName() + "/exports/leaf-logs.zip");
  ASSERT_TRUE(QFile::link(victim, own));

  auto result = test::runTask(AppDirectories::exportLeafLogs(d));
  EXPECT_EQ(result.path.toStdString(), own.toStdString());
  EXPECT_FALSE(QFileInfo(result.path).isSymLink());
  EXPECT_EQ(entriesOf(result.path), QStringList{"core.log"});
  EXPECT_TRUE(QDir(planter.path()).isEmpty()) << "nothing written through the planted folder";
  EXPECT_EQ(readFile(victim), "keep");
}

TEST(AppDirectoriesTest, ExportFolderAndArchiveAreTheUsersAlone) {
  QTemporaryDir root;
  auto d = AppDirectories::resolve(root.filePath("support"), root.filePath("tmp"));
  QDir().mkpath(root.filePath("tmp"));
  ::chmod(QFile::encodeName(root.filePath("tmp")).constData(), 01777);
  // An own folder left open by an earlier version is narrowed.
  QDir().mkpath(root.filePath("tmp/" + userTempName()));
  ::chmod(QFile::encodeName(root.filePath("tmp/" + userTempName())).constData(), 0777);

  auto first = test::runTask(AppDirectories::exportLeafLogs(d));
  auto second = test::runTask(AppDirectories::exportLeafLogs(d));
  EXPECT_EQ(second.path, first.path);
  EXPECT_EQ(modeOf(root.filePath("tmp/" + userTempName())), 0700);
  EXPECT_EQ(modeOf(root.filePath("tmp/" + userTempName() + "/exports")), 0700);
  EXPECT_EQ(modeOf(second.path), 0600);
  EXPECT_EQ(modeOf(root.filePath("tmp")), 01777) << "the shared folder itself is left alone";
}

TEST(AppDirectoriesTest, ExportRefusesAUserFolderItDoesNotOwn) {
  QTemporaryDir root;
  QTemporaryDir outside;
  auto d = AppDirectories::resolve(root.filePath("support"), root.filePath("tmp"));
  QDir().mkpath(root.filePath("tmp"));
  const QString userDir = root.filePath("tmp/" + userTempName());

  // A link in its place, to a folder the planter reads.
  ASSERT_TRUE(QFile::link(outside.path(), userDir));
  EXPECT_THROW(test::runTask(AppDirectories::exportLeafLogs(d)), std::runtime_error);
  EXPECT_TRUE(QDir(outside.path()).isEmpty());
  ASSERT_TRUE(QFile::remove(userDir));

  // A real folder of another user (needs root to set up).
  if (geteuid() != 0) GTEST_SKIP() << "changing a folder's owner needs root";
  ASSERT_TRUE(QDir().mkpath(userDir));
  ASSERT_EQ(::chown(QFile::encodeName(userDir).constData(), 4242, 4242), 0);
  EXPECT_THROW(test::runTask(AppDirectories::exportLeafLogs(d)), std::runtime_error);
  EXPECT_FALSE(QFileInfo::exists(userDir + "/exports"));
}

}  // namespace
}  // namespace zorva
