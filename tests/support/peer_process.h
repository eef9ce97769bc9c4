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

 private:
  QProcess process_;
  QString output_;
  int port_ = -1;
};

}  // namespace zorva::test
