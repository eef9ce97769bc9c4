#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "feature/ticket/data/local/log_file_scrubbing.h"

namespace zorva::test {
namespace {

QByteArray scrubAll(const QByteArray& bytes, qint64 listedSize) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return scrubLogFile(buffer, listedSize, LogLineScrubber());
}

QByteArray filler(qsizetype size) {
  QByteArray out;
  while (out.size() < size) out += "lorem ipsum ";
  out.truncate(size);
  return out;
}

// Pieces of an over-long line come out exactly as if the line were
// scrubbed whole, wherever the piece boundary falls inside a secret.
TEST(LogFileScrubbingTest, SecretsAcrossThePieceBoundaryAreMasked) {
  struct Case {
    QByteArray secret;
    QByteArray hidden;  // what must not come out
  };
  const std::vector<Case> cases{
      {"Authorization: Bearer abcdefghijklmnop", "abcdefghijklmnop"},
      {"password = hunter2hunter2", "hunter2hunter2"},
      {"\"secret\" : \"s3cr3t-value\"", "s3cr3t-value"},
      {"https://h.example/p?X-Amz-Signature=deadbeefdeadbeef", "deadbeefdeadbeef"},
      {"first.last@mail.example", "first.last"},
      {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "6978-8796"},
  };
  const LogLineScrubber scrubber;
  for (const auto& c : cases) {
    for (qsizetype into : {qsizetype{1}, c.secret.size() / 2, c.secret.size() - 1}) {
      const QByteArray line = filler(kLogScrubPieceBytes - into - 1) + " " + c.secret + " " + filler(5000);
      const QByteArray file = line + "\n" + "token=abc\r\n";
      const QByteArray out = scrubAll(file, file.size());
      const QByteArray whole = scrubber.scrub(QString::fromUtf8(line)).toUtf8() + "\ntoken=[REDACTED]\r\n";
      EXPECT_FALSE(out.contains(c.hidden)) << c.secret.toStdString() << " split " << into;
      EXPECT_TRUE(out == whole) << c.secret.toStdString() << " split " << into;
    }
  }
}

TEST(LogFileScrubbingTest, ALineWithoutBlanksIsScrubbedWhole) {
  const QByteArray line = "https://h.example/" + QByteArray(3 * kLogScrubPieceBytes, 'a') + "?sig=deadbeef";
  const QByteArray out = scrubAll(line + "\n", line.size() + 1);
  EXPECT_TRUE(out.endsWith("a?[REDACTED]\n"));
  EXPECT_TRUE(out == LogLineScrubber().scrub(QString::fromUtf8(line)).toUtf8() + "\n");
}

TEST(LogFileScrubbingTest, ReadsNoFurtherThanTheListedSize) {
  QTemporaryDir dir;
  QFile file(dir.filePath("leaf.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("one token=abc\ntwo\n");
  file.close();
  const qint64 listed = file.size();

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The log goes on being written while it is read.
  QFile writer(file.fileName());
  ASSERT_TRUE(writer.open(QIODevice::Append));
  writer.write(QByteArray(3 * kLogScrubPieceBytes, 'x') + " password=late\n");
  writer.flush();
  EXPECT_EQ(scrubLogFile(file, listed, LogLineScrubber()), "one token=[REDACTED]\ntwo\n");

  // Listed longer than it now is, or cut inside a line: what is there.
  EXPECT_EQ(scrubAll("short\n", 100), "short\n");
  EXPECT_EQ(scrubAll("one\ntwo three\n", 7), "one\ntwo");
  EXPECT_EQ(scrubAll("ignored", 0), "");
}

}  // namespace
}  // namespace zorva::test
