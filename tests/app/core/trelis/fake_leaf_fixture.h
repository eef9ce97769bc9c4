// Runs the fake tunnel service in a private folder for one test; this
// process's environment points the library's socket and service-registry
// look-ups there.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zorva::test {

class FakeLeafService {
 public:
  FakeLeafService();
  ~FakeLeafService();
  FakeLeafService(const FakeLeafService&) = delete;
  FakeLeafService& operator=(const FakeLeafService&) = delete;

  // Starts with these switches and waits until it listens.
  bool start(const QStringList& switches = {});
  // Lines of its received-frame log ("connected", "frame <id> <method>", ...).
  QStringList logLines() const;
  // Waits (running the event loop) until a log line equals `line`.
  bool waitForLogLine(const QString& line, int timeoutMs = 5000) const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
};

}  // namespace zorva::test
