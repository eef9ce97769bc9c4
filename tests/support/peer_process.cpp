/*
 * Runs a child program and gathers its standard output in one growing buffer. start(), output()
 * and the searches for printed text share that buffer, so text read while waiting for the port can
 * still be found later.
 */
#include "peer_process.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace zorva::test {

PeerProcess::~PeerProcess() { stop(); }

bool PeerProcess::start(const QString& program, const QStringList& arguments, int timeoutMs) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(program, arguments);
  if (!process_.waitForStarted(timeoutMs)) return false;
  static const QRegularExpression announce("listening on (\\d+)");
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    // waitForReadyRead also returns false when its 100 ms merely pass, so only a program that is
    // no longer running ends the wait early.
    if (!process_.waitForReadyRead(100) && process_.state() != QProcess::Running) return false;
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    auto m = announce.match(output_);
    if (m.hasMatch()) {
      port_ = m.captured(1).toInt();
      return true;
    }
  }
  return false;
}

bool PeerProcess::takePrinted(const QString& text) {
  const qsizetype at = output().indexOf(text, taken_);
  if (at < 0) return false;
  // Moves past this match, so a text printed twice is taken twice: 19 characters found at 40 make
  // the next search begin at 59.
  taken_ = at + text.size();
  return true;
}

bool PeerProcess::waitForPrinted(const QString& text, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!takePrinted(text)) {
    if (timer.elapsed() >= timeoutMs || process_.state() != QProcess::Running) return false;
    process_.waitForReadyRead(50);
  }
  return true;
}

void PeerProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

}  // namespace zorva::test
