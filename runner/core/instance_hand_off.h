#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <optional>

#include "hand_off_pipe.h"

namespace zorva::runner {

// One hand-off on the wire: the later start's arguments as a JSON array of
// strings, ended by a newline.
QByteArray encodeHandOff(const QStringList& arguments);
std::optional<QStringList> decodeHandOff(const QByteArray& line);

// The running instance's end: takes hand-offs from later starts. Each
// accepted one is acknowledged and reported with its arguments.
class HandOffServer : public QObject {
  Q_OBJECT

 public:
  explicit HandOffServer(QObject* parent = nullptr);

  // Only the holder of the instance lock listens, so a leftover socket of a
  // crashed instance is removed first. False when another process holds the
  // name already (a pipe made before this instance started).
  bool listen(const QString& name);

 signals:
  void handOffReceived(const QStringList& arguments);

 private:
  void accept();
  HandOffPipeReservation reservation_;
  QLocalServer server_;
};

// A later start's end: hands `arguments` to the running instance. Retries
// while that instance is still starting (its lock is held but it does not
// listen yet), up to `timeoutMs`. Nothing is sent to a server that is not
// this program run by this user. True when the instance acknowledged them.
bool handOffToRunningInstance(const QString& name, const QStringList& arguments, int timeoutMs = 10000);

}  // namespace zorva::runner
