/*
 * Checks that one instance runs per session and that a later start passes its arguments to it and
 * ends. The lock decides who is first, and the socket named by handOffServerName carries the
 * arguments. In two tests the test process itself holds the lock and listens while the real
 * program plays the second start; in the last, both are real programs.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "build_tree.h"
#include "instance_hand_off.h"
#include "instance_lock.h"

using namespace zorva::runner;

namespace {

// A runtime folder of its own, so the lock and socket are this test's.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    saved_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved_); }

  // Starts the real program; it sees the same runtime folder.
  void startProgram(QProcess& process, const QStringList& arguments) {
    // Read at each call, so the child gets the XDG_RUNTIME_DIR that SetUp put in place and meets
    // the same lock and socket.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(zorva::test::buildProgram(QStringLiteral("ZorvaVPN")), arguments);
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  QTemporaryDir runtime_;
  QByteArray saved_;
};

}  // namespace

TEST_F(SingleInstance, TheLockIsHeldOncePerSession) {
  InstanceLock first;
  ASSERT_EQ(first.acquire(), InstanceLock::Result::Acquired);
  InstanceLock second;
  // A second lock object is refused even within the same process, and gets the lock as soon as the
  // first lets go.
  EXPECT_EQ(second.acquire(), InstanceLock::Result::AlreadyRunning);
  first.release();
  EXPECT_EQ(second.acquire(), InstanceLock::Result::Acquired);
}

TEST_F(SingleInstance, ASecondStartExitsWithZeroAndHandsItsArgumentsToTheFirst) {
  InstanceLock lock;
  ASSERT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
  HandOffServer server;
  QSignalSpy received(&server, &HandOffServer::handOffReceived);
  ASSERT_TRUE(server.listen(QString::fromStdString(handOffServerName())));

  QProcess second;
  // A space and non-ASCII letters show that words arrive unsplit and undamaged.
  const QStringList arguments = {"a", "b c", "zorvavpn://login?code=\u00e4\u00f6"};
  startProgram(second, arguments);
  // This wait turns the event loop, which the server in this thread needs to take the connection.
  // waitForFinished blocks without turning it, so it comes second.
  ASSERT_TRUE(received.wait(10000));
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
}

TEST_F(SingleInstance, AStartBeforeTheFirstListensIsNotLost) {
  InstanceLock lock;
  ASSERT_EQ(lock.acquire(), InstanceLock::Result::Acquired);
  QProcess second;
  startProgram(second, {"early"});
  QTest::qWait(400);  // the first instance is still starting
  // The lock is taken but nobody listens yet: the second start has to keep trying instead of
  // giving up and losing "early".
  EXPECT_EQ(second.state(), QProcess::Running);

  HandOffServer server;
  QSignalSpy received(&server, &HandOffServer::handOffReceived);
  ASSERT_TRUE(server.listen(QString::fromStdString(handOffServerName())));
  ASSERT_TRUE(received.wait(10000));
  EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{"early"});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
}

TEST_F(SingleInstance, TheRealProgramTakesTheHandOffAndMalformedOnesAreRefused) {
  QProcess first;
  startProgram(first, {});
  // The name is also the socket's path on disk, so the file's appearance shows that the first
  // program has begun to listen.
  const QString name = QString::fromStdString(handOffServerName());
  // Wait until it listens, then start again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }, 10000));
  QProcess second;
  startProgram(second, {"again"});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // One element that is no string refuses the whole message, as does anything but an array at the
  // top. An empty string is a valid argument and survives the round trip.
  EXPECT_FALSE(decodeHandOff("[\"a\", 1]\n"));
  EXPECT_FALSE(decodeHandOff("{\"a\": 1}\n"));
  EXPECT_EQ(decodeHandOff(encodeHandOff({"x", ""})), (QStringList{"x", ""}));

  first.terminate();
  ASSERT_TRUE(first.waitForFinished(10000));
}
