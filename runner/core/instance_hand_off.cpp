/*
 * Passes a later start's arguments to the running instance over a local socket. The sender writes
 * one line of JSON and blocks until the acknowledgement line or its deadline; the server, driven
 * by its event loop, decodes the line, acknowledges it and then emits the arguments. Both ends
 * rely on the same encoding pair and on a newline as the end of a message.
 */
#include "instance_hand_off.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

namespace zorva::runner {

namespace {

constexpr qint64 kMaxHandOffBytes = 1 << 20;
constexpr char kAck[] = "ok\n";

}  // namespace

QByteArray encodeHandOff(const QStringList& arguments) {
  // Compact JSON escapes line breaks inside strings, so the newline added here is the only one and
  // marks the end of the message.
  return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QStringList> decodeHandOff(const QByteArray& line) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
  QStringList arguments;
  for (const QJsonValue& value : doc.array()) {
    // One element that is not a string rejects the whole line. An empty array is valid and gives
    // an empty list, not nullopt.
    if (!value.isString()) return std::nullopt;
    arguments.append(value.toString());
  }
  return arguments;
}

HandOffServer::HandOffServer(QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &HandOffServer::accept);
}

bool HandOffServer::listen(const QString& name) {
  if (name.isEmpty() || !reservation_.reserve(name.toStdString())) return false;
  QLocalServer::removeServer(name);
  const bool listening = server_.listen(name);
  // The server's own instances hold the name from here on; the reserved one
  // would only take a connection and never answer it.
  reservation_.release();
  return listening;
}

void HandOffServer::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A line may arrive in pieces; an unfinished one stays buffered for the next readyRead until
      // it exceeds 1,048,576 bytes.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxHandOffBytes) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxHandOffBytes);
      const auto arguments = decodeHandOff(line);
      if (!arguments) {
        socket->abort();
        return;
      }
      // The reply goes out before the signal, so slow receivers do not use up the sender's
      // timeout.
      socket->write(kAck);
      socket->flush();
      socket->disconnectFromServer();
      emit handOffReceived(*arguments);
    });
  }
}

bool handOffToRunningInstance(const QString& name, const QStringList& arguments, int timeoutMs) {
  if (name.isEmpty()) return false;
  QDeadlineTimer deadline(timeoutMs);
  const QByteArray message = encodeHandOff(arguments);
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Each wait gets only the time left, with a floor of 1 ms because a negative value would mean
    // no limit.
    if (socket.waitForConnected(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
      if (!isTrustedHandOffServer(static_cast<long long>(socket.socketDescriptor()))) return false;
      socket.write(message);
      while (socket.bytesToWrite() > 0 &&
             socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
      }
      QByteArray reply;
      while (!reply.contains('\n') &&
             socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
        reply += socket.readAll();
      }
      reply += socket.readAll();
      if (reply.startsWith(kAck)) return true;
    }
    // Checked after the attempt, so even a timeout of 0 tries once.
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
}

}  // namespace zorva::runner
