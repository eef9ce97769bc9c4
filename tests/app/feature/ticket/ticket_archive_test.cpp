#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "feature/ticket/data/local/log_line_scrubber.h"
#include "feature/ticket/data/local/ticket_diagnostic_archive_service.h"
#include "platform/rest/rest_error.h"
#include "background_task.h"
#include "run_task.h"

namespace zorva::test {
namespace {

struct ArchivedEntry {
  QString name;
  QByteArray data;
  int mode = 0;
};

std::vector<ArchivedEntry> readZip(const QString& path) {
  std::vector<ArchivedEntry> out;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.toUtf8().constData(), 16384) != ARCHIVE_OK) {
    archive_read_free(a);
    throw std::runtime_error("not a zip");
  }
  archive_entry* e = nullptr;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    ArchivedEntry z{QString::fromUtf8(archive_entry_pathname(e)), {}, static_cast<int>(archive_entry_perm(e))};
    char buf[8192];
    la_ssize_t n = 0;
    while ((n = archive_read_data(a, buf, sizeof buf)) > 0) z.data.append(buf, n);
    out.push_back(z);
  }
  archive_read_free(a);
  return out;
}

class TicketArchiveTest : public ::testing::Test {
 protected:
  AppDirectoriesData dirs() const {
    return {dir.path() + "/assets", dir.path(), dir.path() + "/tmp", dir.path() + "/work"};
  }
  QString folder() const { return TicketDiagnosticArchiveService::archiveFolder(dirs()); }
  QStringList folderFiles() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
  void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void SetUp() override { QDir().mkpath(dir.path() + "/tmp"); }

  QTemporaryDir dir;
  const TicketDiagnosticArchiveService service;
};

TEST_F(TicketArchiveTest, ASnapshotBecomesOneScrubbedEntryWithItsDigestAndFinalName) {
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const auto archive = runTask(service.create(dirs(), QStringList{"[INFO] started", "[WARN] second"}, 42));
  EXPECT_EQ(archive.contentType, "application/zip");
  EXPECT_GE(archive.createdAt, before.addMSecs(-1));
  const QString name = QFileInfo(archive.filePath).fileName();
  EXPECT_TRUE(TicketDiagnosticArchiveService::archiveNamePattern().match(name).hasMatch()) << name.toStdString();
  EXPECT_TRUE(name.startsWith("leaf-diagnostics-user-42-" + TicketDiagnosticArchiveService::stampOf(archive.createdAt) + "-"));
  EXPECT_EQ(QFileInfo(archive.filePath).size(), archive.sizeBytes);

  const auto entries = readZip(archive.filePath);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "leaf-service.log");
  EXPECT_EQ(entries[0].data, "[INFO] started\n[WARN] second\n");
  EXPECT_EQ(entries[0].mode, 0644);

  QProcess sum;
  sum.start("sha256sum", {archive.filePath});
  ASSERT_TRUE(sum.waitForFinished(10000));
  EXPECT_EQ(QString::fromLatin1(sum.readAllStandardOutput()).section(' ', 0, 0), archive.sha256);
  EXPECT_EQ(archive.sha256.size(), 64);
  EXPECT_EQ(folderFiles(), QStringList{name});

  const auto empty = runTask(service.create(dirs(), QStringList{}, 42));
  EXPECT_EQ(readZip(empty.filePath).at(0).data, "");
  runTask(service.cleanup(archive));
  runTask(service.cleanup(empty));
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(TicketArchiveTest, TheNextArchiveRemovesOnlyStaleArchivesOfItsOwnNames) {
  const QString f = folder();
  const QString stale = f + "/leaf-diagnostics-0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.zip.incomplete";
  const QString staleFinal = f + "/leaf-diagnostics-user-42-20240101T000000000Z-0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b.zip";
  const QString fresh = f + "/leaf-diagnostics-0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c.zip";
  const QString notes = f + "/notes.txt";
  const QString oldTar = f + "/leaf-diagnostics-abc.tar.gz.incomplete.tar";
  for (const auto& p : {stale, staleFinal, fresh, notes, oldTar}) writeFile(p, "x");
  QDir().mkpath(f + "/leaf-diagnostics-0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d.zip");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const auto& p : {stale, staleFinal, notes, oldTar}) {
    QFile file(p);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addSecs(-25 * 3600), QFileDevice::FileModificationTime));
  }
  {
    QFile file(fresh);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(now.addSecs(-23 * 3600), QFileDevice::FileModificationTime));
  }
  const auto archive = runTask(service.create(dirs(), QStringList{"x"}, 1));
  EXPECT_FALSE(QFile::exists(stale));
  EXPECT_FALSE(QFile::exists(staleFinal));
  EXPECT_FALSE(QFile::exists(oldTar));
  EXPECT_TRUE(QFile::exists(fresh));
  EXPECT_TRUE(QFile::exists(notes));
  EXPECT_TRUE(QFileInfo(f + "/leaf-diagnostics-0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d.zip").isDir());
  runTask(service.cleanup(archive));
}

TEST_F(TicketArchiveTest, WithoutASnapshotTheLogFolderIsWalkedWithoutLinksAndWithinCaps) {
  const QString logs = dirs().workingDir + "/logs";
  writeFile(logs + "/leaf.log", "token=abc123 ok\r\nline two\n");
  writeFile(logs + "/old/rotated.txt", "url https://u:p@host/x?sig=1\n");
  writeFile(logs + "/core.dump", "binary");
  writeFile(dir.path() + "/outside.log", "secret outside");
  writeFile(dir.path() + "/prefs.json", "{}");
  ASSERT_TRUE(QFile::link(dir.path() + "/outside.log", logs + "/linked.log"));
  ASSERT_TRUE(QFile::link(dir.path(), logs + "/linked-dir"));
  const auto archive = runTask(service.create(dirs(), std::nullopt, 7));
  std::map<QString, QByteArray> got;
  for (const auto& e : readZip(archive.filePath)) got[e.name] = e.data;
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got["leaf.log"], "token=[REDACTED] ok\r\nline two\n");
  EXPECT_EQ(got["old/rotated.txt"], "url https://[REDACTED]@host/x?[REDACTED]\n");
  runTask(service.cleanup(archive));

  // More files than the cap: the archive stops at the cap.
  for (int i = 0; i < TicketDiagnosticArchiveService::kMaxFolderFiles + 5; ++i) {
    writeFile(logs + QString("/many/%1.log").arg(i, 4, 10, QChar('0')), "x\n");
  }
  const auto capped = runTask(service.create(dirs(), std::nullopt, 7));
  EXPECT_EQ(static_cast<int>(readZip(capped.filePath).size()), TicketDiagnosticArchiveService::kMaxFolderFiles);
  runTask(service.cleanup(capped));

  QDir(logs).removeRecursively();
  try {
    runTask(service.create(dirs(), std::nullopt, 7));
    ADD_FAILURE() << "an empty log folder packed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No Leaf log files are available for diagnostics.");
  }
  EXPECT_TRUE(folderFiles().isEmpty());
}

TEST_F(TicketArchiveTest, ACancelIsSeenAtOnceAndLeavesNoFile) {
  QStringList lines;
  for (int i = 0; i < 400'000; ++i) lines << QString("[INFO] line %1 with some padding text to compress").arg(i);
  CancellationSource cancel;
  Running<TicketDiagnosticArchive> running(service.create(dirs(), lines, 1, cancel.token()));
  QTimer::singleShot(20, [&] { cancel.cancel("user left"); });
  ASSERT_TRUE(running.waitDone(20000));
  ASSERT_TRUE(running.state->error);
  try {
    std::rethrow_exception(running.state->error);
  } catch (const rest::RestException& e) {
    EXPECT_EQ(e.error()->type, HttpErrorType::cancel);
    EXPECT_EQ(e.error()->requestOptions.path, "ticket-diagnostic-archive");
    EXPECT_EQ(e.error()->error.toString(), "user left");
  }
  EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(",").toStdString();

  CancellationSource already;
  already.cancel();
  EXPECT_THROW(runTask(service.create(dirs(), QStringList{"x"}, 1, already.token())), rest::RestException);
}

TEST(LogLineScrubberTest, TakesSecretsOutOfLogLines) {
  const LogLineScrubber s;
  struct Case {
    QString in;
    QString out;
  };
  const std::vector<Case> cases{
      {"plain line 10.0.0.1:443", "plain line 10.0.0.1:443"},
      {"Authorization: Bearer abc.DEF-123_x=", "Authorization: Bearer [REDACTED]"},
      {"jwt eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl end", "jwt [REDACTED] end"},
      {"PUT https://bucket.s3/x/part?X-Amz-Signature=deadbeef&X-Amz-Credential=k done",
       "PUT https://bucket.s3/x/part?[REDACTED] done"},
      {"proxy vless://0f1e2d3c-uuid@node.example:443?security=reality#name",
       "proxy vless://[REDACTED]@node.example:443?[REDACTED]"},
      {"ss://YWVzOnBhc3M@1.2.3.4:8388", "ss://[REDACTED]@1.2.3.4:8388"},
      {"refresh_token=r-123; path=/", "refresh_token=[REDACTED]; path=/"},
      {R"({"password":"hunter2","user":"a"})", R"({"password":"[REDACTED]","user":"[REDACTED]"})"},
      // A proxy's user id and key, and who the user is.
      {R"(outbound "uuid": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", auth=pass-1)",
       R"(outbound "uuid": "[REDACTED]", auth=[REDACTED])"},
      {"user id 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0 joined", "user id [REDACTED] joined"},
      {"mail from first.last+vpn@mail.example.co.uk, reply", "mail from [REDACTED], reply"},
      {"host example.com and 0f1e2d3c-4b5a is no id; user_id=5",
       "host example.com and 0f1e2d3c-4b5a is no id; user_id=5"},
      {"中文 日志 https://example.com/path", "中文 日志 https://example.com/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.scrub(c.in), c.out) << c.in.toStdString();
}

// The keys and passwords of line configurations, other Authorization
// schemes and share links that carry their credentials in the body.
TEST(LogLineScrubberTest, TakesConfigurationSecretsOut) {
  const LogLineScrubber s;
  struct Case {
    QString in;
    QString secret;  // must be gone
    QString out;
  };
  const std::vector<Case> cases{
      {R"({"privateKey":"cHJpdmF0ZQ==","mtu":1420})", "cHJpdmF0ZQ",
       R"({"privateKey":"[REDACTED]","mtu":1420})"},
      {"private_key=cHJpdmF0ZQ== peer=1", "cHJpdmF0ZQ", "private_key=[REDACTED] peer=1"},
      {"PrivateKey = cHJpdmF0ZQ+/== ", "cHJpdmF0ZQ", "PrivateKey = [REDACTED] "},
      {R"("presharedKey": "c2hhcmVk")", "c2hhcmVk", R"("presharedKey": "[REDACTED]")"},
      {"PresharedKey = c2hhcmVk Endpoint = 1.2.3.4:51820", "c2hhcmVk",
       "PresharedKey = [REDACTED] Endpoint = 1.2.3.4:51820"},
      {"wifi psk=open sesame", "sesame", "wifi psk=[REDACTED]"},
      {"login pass=opensesame", "opensesame", "login pass=[REDACTED]"},
      {"login pwd=opensesame", "opensesame", "login pwd=[REDACTED]"},
      {"password: correct horse battery staple", "horse", "password: [REDACTED]"},
      {"password=two words user=bob", "words", "password=[REDACTED] user=[REDACTED]"},
      {R"({"password":"correct horse battery","method":"aes"})", "horse",
       R"({"password":"[REDACTED]","method":"aes"})"},
      {"link ss://YWVzLTI1Ni1nY206cGFzc0AxLjIuMy40OjgzODg=#home", "YWVzLTI1Ni1nY206", "link ss://[REDACTED]"},
      {"link vmess://eyJ2IjoiMiIsImlkIjoic2VjcmV0In0= end", "eyJ2IjoiMiIs", "link vmess://[REDACTED] end"},
      {"Authorization: Token x9y8z7", "x9y8z7", "Authorization: Token [REDACTED]"},
      {"authorization=Digest username=\"bob\", response=\"6629fae4\"", "6629fae4",
       "authorization=Digest [REDACTED]"},
      {R"({"Authorization":"Token x9y8z7","id":3})", "x9y8z7", R"({"Authorization":"[REDACTED]","id":3})"},
      // What is no secret stays.
      {"passed 3 of 4, bypass=on", "", "passed 3 of 4, bypass=on"},
  };
  for (const auto& c : cases) {
    const QString out = s.scrub(c.in);
    if (!c.secret.isEmpty()) EXPECT_FALSE(out.contains(c.secret)) << c.in.toStdString();
    EXPECT_EQ(out, c.out) << c.in.toStdString();
  }
}

}  // namespace
}  // namespace zorva::test
