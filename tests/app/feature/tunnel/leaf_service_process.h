// Runs the fake tunnel service in a private folder; this process's
// environment points the library's socket and service-registry look-ups
// there. The service can be killed and started again in the same folder.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zorva::test {

class LeafServiceProcess {
 public:
  LeafServiceProcess();
  ~LeafServiceProcess();
  LeafServiceProcess(const LeafServiceProcess&) = delete;
  LeafServiceProcess& operator=(const LeafServiceProcess&) = delete;

  // Starts with these switches and waits until it listens.
  bool start(const QStringList& switches = {});
  void kill();
  // Received frames ("connected", "frame <id> <method>", ...).
  QStringList logLines() const;
  int countFrames(const QString& method) const;
  // Waits (running the event loop) until a frame of this method arrived.
  bool waitForFrame(const QString& method, int timeoutMs = 5000) const;
  // The configurations of starts and reloads, in order, byte for byte.
  QList<QByteArray> configs() const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int run_ = 0;
};

// Runs the event loop until `done` holds or the time is up.
template <typename F>
bool waitUntil(F done, int timeoutMs = 8000);

}  // namespace zorva::test

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "run_task.h"

template <typename F>
bool zorva::test::waitUntil(F done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    settle();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}
