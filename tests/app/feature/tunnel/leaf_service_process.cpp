/*
 * Runs the fake service as a child process and reads back what it wrote into the private folder.
 * The constructor must run before the code under test looks up the pipe or registry folder,
 * because it sets the environment variables. Each start has its own number, which keeps the
 * configurations of successive runs apart, while the log path stays the same.
 */
#include "leaf_service_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zorva::test {

LeafServiceProcess::LeafServiceProcess() {
  // Only the owner gets access to the registry folder, and this is in place before the folder's
  // path is published below.
  QDir(dir_.path()).mkdir("registry");
  QFile::setPermissions(dir_.path() + "/registry", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("ZORVA_PIPE_DIR", dir_.path().toUtf8());
  qputenv("ZORVA_SERVICE_REGISTRY_DIR", (dir_.path() + "/registry").toUtf8());
}

LeafServiceProcess::~LeafServiceProcess() { kill(); }

bool LeafServiceProcess::start(const QStringList& switches) {
  const QString exe =
      qEnvironmentVariable("ZORVA_BIN_DIR", QCoreApplication::applicationDirPath()) + "/fake_leaf_service";
  ++run_;
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The second start, for example, passes the prefix "config-2", which configs() later uses to
  // find that run's files.
  process_.start(exe, QStringList{"--log", dir_.path() + "/frames.log", "--configs",
                                  dir_.path() + "/config-" + QString::number(run_), "--events-every", "0"} +
                          switches);
  if (!process_.waitForStarted(5000)) return false;
  QString out;
  QElapsedTimer timer;
  timer.start();
  // Output is collected because the awaited text may arrive in pieces. Short waits of 50 ms let
  // the loop notice an early exit and the five-second limit.
  while (timer.elapsed() < 5000) {
    process_.waitForReadyRead(50);
    out += QString::fromUtf8(process_.readAllStandardOutput());
    if (out.contains("listening on")) return true;
    if (process_.state() != QProcess::Running) return false;
  }
  return false;
}

void LeafServiceProcess::kill() {
  // Makes a second call harmless, such as the destructor's after a test has already killed the
  // service.
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(3000);
}

QStringList LeafServiceProcess::logLines() const {
  QFile f(dir_.path() + "/frames.log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

int LeafServiceProcess::countFrames(const QString& method) const {
  // The anchors make the whole line count, so "start" does not also match a longer method name,
  // and escaping keeps a dot in a name literal.
  return static_cast<int>(
      logLines()
          .filter(QRegularExpression("^frame \\d+ " + QRegularExpression::escape(method) + "$"))
          .size());
}

QList<QByteArray> LeafServiceProcess::configs() const {
  QList<QByteArray> out;
  for (int run = 1; run <= run_; ++run) {
    // Files are numbered from 1 within a run, and the first number that cannot be opened ends that
    // run; a run without files adds nothing.
    for (int n = 1;; ++n) {
      QFile f(dir_.path() + "/config-" + QString::number(run) + "." + QString::number(n));
      if (!f.open(QIODevice::ReadOnly)) break;
      out << f.readAll();
    }
  }
  return out;
}

}  // namespace zorva::test

namespace zorva::test {

bool LeafServiceProcess::waitForFrame(const QString& method, int timeoutMs) const {
  return waitUntil([&] { return countFrames(method) > 0; }, timeoutMs);
}

}  // namespace zorva::test
