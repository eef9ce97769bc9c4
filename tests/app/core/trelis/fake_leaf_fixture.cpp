/*
 * Launches the fake service as a child process and follows it through its standard output and its
 * log file. The constructor prepares the folder and sets the environment, so an instance must
 * exist before anything looks the service up. start() then blocks until the child says it listens,
 * and the log readers reopen the file on every look.
 */
#include "fake_leaf_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace zorva::test {

FakeLeafService::FakeLeafService() {
  QDir(dir_.path()).mkdir("registry");
  QFile::setPermissions(dir_.path() + "/registry", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ZORVA_PIPE_DIR", dir_.path().toUtf8());
  qputenv("ZORVA_SERVICE_REGISTRY_DIR", (dir_.path() + "/registry").toUtf8());
}

FakeLeafService::~FakeLeafService() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

bool FakeLeafService::start(const QStringList& switches) {
  const QString exe =
      qEnvironmentVariable("ZORVA_BIN_DIR", QCoreApplication::applicationDirPath()) + "/fake_leaf_service";
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(exe, QStringList{"--log", dir_.path() + "/frames.log", "--events-every", "0"} + switches);
  if (!process_.waitForStarted(5000)) return false;
  QString out;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000) {
    process_.waitForReadyRead(50);
    // Gathered across reads, because the announcement may arrive in pieces.
    out += QString::fromUtf8(process_.readAllStandardOutput());
    if (out.contains("listening on")) return true;
    // A child that has exited fails at once instead of using up the 5 seconds.
    if (process_.state() != QProcess::Running) return false;
  }
  return false;
}

QStringList FakeLeafService::logLines() const {
  QFile f(dir_.path() + "/frames.log");
  // A log that cannot be opened yet counts as empty, so waitForLogLine() just tries again.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool FakeLeafService::waitForLogLine(const QString& line, int timeoutMs) const {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    if (logLines().contains(line)) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return false;
}

}  // namespace zorva::test
