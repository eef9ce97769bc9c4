#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/directories/app_directories.h"
#include "run_task.h"

namespace zorva {
namespace {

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

void writeFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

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
  EXPECT_EQ(empty.path, QDir(root.filePath("tmp/exports")).filePath("leaf-logs.zip"));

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

}  // namespace
}  // namespace zorva
