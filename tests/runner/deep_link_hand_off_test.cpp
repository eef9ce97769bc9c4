/*
 * Starts the real program a second time while this process plays the running instance, and follows
 * the link it was given. The second process hands its arguments to HandOffServer and exits,
 * HandOffArguments passes them to the link service, and the router of the signed-out shell must
 * end at the sign-up page.
 */
#include <gtest/gtest.h>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "build_tree.h"
#include "core/router/deep_link_service.h"
#include "instance_hand_off.h"
#include "instance_lock.h"
#include "platform/os/deep_link_facility.h"
#include "shell_fixture.h"

namespace {

using namespace zorva;

// The running instance's side as the window offers it: the hand-offs of
// later starts reach the link facility.
class HandOffArguments : public LaunchArgumentsHost {
 public:
  explicit HandOffArguments(runner::HandOffServer& server) : server_(&server) {}
  QStringList arguments() const override { return {}; }
  void setLaunchArgumentsHandler(std::function<void(const QStringList&)> handler) override {
    // Drops the previous connection first, so a new handler replaces the old one and an empty
    // handler just stops delivery.
    QObject::disconnect(connection_);
    if (handler) connection_ = QObject::connect(server_, &runner::HandOffServer::handOffReceived, handler);
  }

 private:
  runner::HandOffServer* server_;
  QMetaObject::Connection connection_;
};

TEST(DeepLinkHandOff, ASecondStartWithADeviceLinkSignedOutReachesSignUp) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  // Points both processes at a private runtime folder, so an instance already running on the
  // machine does not interfere. The child gets it through the environment copied below.
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  {
    runner::InstanceLock lock;
    // The lock must be held and the server listening before the second start, or that process
    // would find no instance to hand its link to.
    ASSERT_EQ(lock.acquire(), runner::InstanceLock::Result::Acquired);
    runner::HandOffServer server;
    ASSERT_TRUE(server.listen(QString::fromStdString(runner::handOffServerName())));

    test::ShellSetup setup;
    setup.signedIn = false;
    setup.extraOverrides = {launchArgumentsHostProvider.overrideWithValue(
        std::static_pointer_cast<LaunchArgumentsHost>(std::make_shared<HandOffArguments>(server)))};
    test::ShellFixture shell(std::move(setup));
    shell.router();
    // Holding the subscription keeps the link service alive to receive the hand-off.
    Subscription keep = shell.container->listen(deepLinkServiceProvider, [](auto, auto) {});
    test::ShellFixture::settle();

    // Created before the process starts, so an early hand-off is not missed.
    QSignalSpy received(&server, &runner::HandOffServer::handOffReceived);
    QProcess second;
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(zorva::test::buildProgram(QStringLiteral("ZorvaVPN")), {"zorvavpn://open/DeviceManagement"});
    ASSERT_TRUE(second.waitForStarted(5000));
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    test::ShellFixture::settle();
    EXPECT_EQ(shell.router().currentLocation(), "/SignUp");
    // Let the hold after the navigation end.
    QTest::qWait(350);
    test::ShellFixture::settle();
  }
  qputenv("XDG_RUNTIME_DIR", saved);
}

}  // namespace
