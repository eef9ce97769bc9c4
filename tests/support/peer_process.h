#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorva::test {

// Runs a test peer program and waits until it prints "listening on <port>".
// The process is terminated when this object goes.
class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // False when the program does not start or announce itself in time.
  bool start(const QString& program, const QStringList& arguments = {}, int timeoutMs = 10000);
  void stop();
  int port() const { return port_; }
  bool isRunning() const { return process_.state() == QProcess::Running; }
  // Everything the program printed so far.
  QString output() {
    output_ += QString::fromUtf8(process_.readAllStandardOutput());
    return output_;
  }
  // Whether the program has printed `text` since the last one taken; takes
  // it. Reads only what has arrived (the event loop delivers the output).
  bool takePrinted(const QString& text);
  // As takePrinted, waiting up to timeoutMs for it without an event loop.
  bool waitForPrinted(const QString& text, int timeoutMs);

 private:
  QProcess process_;
  QString output_;
  // Where the next takePrinted looks from.
  qsizetype taken_ = 0;
  int port_ = -1;
};

}  // namespace zorva::test
