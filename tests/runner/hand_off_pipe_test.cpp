#include <gtest/gtest.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "hand_off_pipe.h"

using namespace zorva::runner;

// A server of this user is trusted; anything that is no connected socket is
// not (the hand-off then sends nothing).
TEST(HandOffPipe, OnlyAConnectedServerOfThisUserIsTrusted) {
  QTemporaryDir dir;
  QLocalServer server;
  ASSERT_TRUE(server.listen(dir.filePath("hand-off.sock")));
  QLocalSocket socket;
  socket.connectToServer(server.fullServerName());
  ASSERT_TRUE(socket.waitForConnected(5000));
  EXPECT_TRUE(isTrustedHandOffServer(socket.socketDescriptor()));

  QFile file(dir.filePath("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  EXPECT_FALSE(isTrustedHandOffServer(file.handle()));
  EXPECT_FALSE(isTrustedHandOffServer(-1));

  HandOffPipeReservation reservation;
  EXPECT_TRUE(reservation.reserve("ZorvaVPN.Test"));
}
