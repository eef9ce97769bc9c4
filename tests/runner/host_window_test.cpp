#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "build_tree.h"
#include "host_window.h"
#include "platform/channel/app_icon_channel.h"
#include "run_task.h"

using namespace zorva::runner;

namespace {

void mountLabel(zorva::EngineHost& host) {
  auto* view = new QLabel("root");
  view->setObjectName("rootView");
  view->setAutoFillBackground(true);
  view->setStyleSheet("background: #2463eb; color: white;");
  host.mountRootView(view);
}

}  // namespace

TEST(HostWindow, ShowsTheAppsRootViewAtItsSizeAfterTheEntryRan) {
  HostWindow window({"a", "b c"});
  QStringList seenArguments;
  bool visibleDuringEntry = true;
  ASSERT_TRUE(window.create([&](zorva::EngineHost& host) {
    seenArguments = host.arguments();
    visibleDuringEntry = window.isVisible();
    mountLabel(host);
  }));
  EXPECT_FALSE(visibleDuringEntry);
  // Shown as the entry returns, before the event loop first turns.
  EXPECT_TRUE(window.isVisible());

  EXPECT_EQ(seenArguments, (QStringList{"a", "b c"}));
  EXPECT_EQ(window.windowTitle(), "ZorvaVPN");
  EXPECT_EQ(window.size(), QSize(1024, 720));
  EXPECT_EQ(window.pos(), QPoint(10, 10));
  auto* root = window.findChild<QLabel*>("rootView");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->size(), QSize(1024, 720));
  EXPECT_TRUE(window.channels().hasHandler(zorva::channel::kAppIconChannel));

  const QImage image = window.grab().toImage();
  const QString out = QDir::temp().filePath("runner_host_window.png");
  image.save(out);
  EXPECT_EQ(image.pixelColor(100, 100), QColor("#2463eb"));

  // Mounting another view replaces the first.
  auto* next = new QWidget;
  window.mountRootView(next);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.findChild<QLabel*>("rootView"), nullptr);
  EXPECT_EQ(window.rootView(), next);
}

TEST(HostWindow, LaterStartsReachTheAppInOrderEvenBeforeItListens) {
  HostWindow window({});
  window.receiveHandOff({"early"});
  ASSERT_TRUE(window.create(&mountLabel));
  window.receiveHandOff({"zorvavpn://one"});

  std::vector<QStringList> launches;
  window.setLaunchArgumentsHandler([&](const QStringList& a) { launches.push_back(a); });
  EXPECT_EQ(launches, (std::vector<QStringList>{{"early"}, {"zorvavpn://one"}}));
  window.receiveHandOff({"zorvavpn://two"});
  EXPECT_EQ(launches.back(), QStringList{"zorvavpn://two"});
  EXPECT_EQ(launches.size(), 3u);
}

TEST(HostWindow, ActivationShowsAHiddenWindowAndRestoresAMinimisedOne) {
  HostWindow window({});
  ASSERT_TRUE(window.create(&mountLabel));

  window.hide();  // closed to the tray
  window.activate();
  EXPECT_TRUE(window.isVisible());

  window.showMinimized();
  window.activate();
  EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(window.isVisible());
}

TEST(HostWindow, AFailingEntryFailsTheWindow) {
  HostWindow window({});
  bool ranAfterFrame = false;
  EXPECT_FALSE(window.create([&](zorva::EngineHost& host) {
    host.afterFirstFrame([&] { ranAfterFrame = true; });
    throw std::runtime_error("no engine");
  }));
  // The window never comes up, and nothing waits on its frame.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(ranAfterFrame);
}

// Work the entry queues (the secure store's first read among it) runs after
// the window is up, not before it.
TEST(HostWindow, WorkTheEntryQueuedRunsOnceTheWindowIsUp) {
  HostWindow window({});
  std::optional<bool> visibleInQueuedWork;
  ASSERT_TRUE(window.create([&](zorva::EngineHost& host) {
    mountLabel(host);
    QMetaObject::invokeMethod(
        &window, [&] { visibleInQueuedWork = window.isVisible(); }, Qt::QueuedConnection);
    QTimer::singleShot(0, &window, [&] {
      if (!visibleInQueuedWork) visibleInQueuedWork = window.isVisible();
    });
  }));
  QSignalSpy framed(&window, &HostWindow::firstFrameShown);
  ASSERT_TRUE(framed.wait(5000));
  ASSERT_TRUE(visibleInQueuedWork.has_value());
  EXPECT_TRUE(*visibleInQueuedWork);
}

// Start-up work the entry hands to afterFirstFrame runs once the window has
// been exposed and painted, in the order it was handed over; what comes later
// runs at once.
TEST(HostWindow, WorkAfterTheFirstFrameWaitsForTheWindowsFirstExposure) {
  HostWindow window({});
  std::vector<std::string> order;
  std::vector<bool> exposedWhenRun;
  ASSERT_TRUE(window.create([&](zorva::EngineHost& host) {
    mountLabel(host);
    host.afterFirstFrame([&] {
      order.push_back("first");
      exposedWhenRun.push_back(window.windowHandle()->isExposed());
    });
    host.afterFirstFrame([&] { order.push_back("second"); });
  }));
  EXPECT_TRUE(order.empty());
  QSignalSpy framed(&window, &HostWindow::firstFrameShown);
  ASSERT_TRUE(framed.wait(5000));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(exposedWhenRun, std::vector<bool>{true});
  window.afterFirstFrame([&] { order.push_back("late"); });
  EXPECT_EQ(order.back(), "late");
  QCoreApplication::processEvents();
  EXPECT_EQ(framed.count(), 1);
}

// A window that is never exposed does not hold that work back for good.
TEST(HostWindow, WorkAfterTheFirstFrameRunsEvenIfTheWindowIsNeverExposed) {
  HostWindow window({});
  window.setAttribute(Qt::WA_DontShowOnScreen);
  bool ran = false;
  ASSERT_TRUE(window.create([&](zorva::EngineHost& host) { host.afterFirstFrame([&] { ran = true; }); }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  QSignalSpy framed(&window, &HostWindow::firstFrameShown);
  ASSERT_TRUE(framed.wait(5000));
  EXPECT_TRUE(ran);
}

// The program's icon follows the first frame; one the app set before then
// (through its channel) is kept.
TEST(HostWindow, TheIconFollowsTheFirstFrameAndKeepsOneTheAppSet) {
  for (const bool appSetsIcon : {false, true}) {
    HostWindow window({});
    QPixmap own(16, 16);
    own.fill(Qt::red);
    const QIcon appIcon(own);
    ASSERT_TRUE(window.create([&](zorva::EngineHost& host) {
      mountLabel(host);
      if (appSetsIcon) window.setWindowIcon(appIcon);
    }));
    EXPECT_EQ(window.windowIcon().isNull(), !appSetsIcon) << appSetsIcon;
    QSignalSpy framed(&window, &HostWindow::firstFrameShown);
    ASSERT_TRUE(framed.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.windowIcon().isNull(); }, 5000));
    QCoreApplication::processEvents();
    if (appSetsIcon) {
      EXPECT_EQ(window.windowIcon().cacheKey(), appIcon.cacheKey());
    } else {
      EXPECT_FALSE(window.windowIcon().pixmap(16, 16).isNull());
      EXPECT_NE(window.windowIcon().cacheKey(), appIcon.cacheKey());
    }
  }
}

// The real program on a virtual X screen: its window shows the app's view at
// 1024 by 720 logical pixels at 10, 10, scaled with the screen (no window
// manager, so no frame). At scale 1.5 (144 dpi) that is 1536 by 1080 at 15, 15.
TEST(HostWindow, TheProgramsWindowAppearsOnAnXScreenAtItsScaledSize) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* scale;
    QRect window;
  };
  for (const Case& c : {Case{"1", QRect(10, 10, 1024, 720)}, Case{"1.5", QRect(15, 15, 1536, 1080)}}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("screen.png");
    // The server picks a free display itself and names it once it listens,
    // so that test runs side by side on one machine never share a display.
    // Its root is white: the program's blank first frame is grey and a new
    // user's first page dark, so the window stands out whichever is grabbed.
    const QString script = QStringLiteral(
        "\"$1\" -displayfd 1 -wr -screen 0 1920x1200x24 -nolisten tcp >\"$5\" & x=$!; "
        "until [ -s \"$5\" ]; do kill -0 $x 2>/dev/null || exit 9; sleep 0.05; done; "
        "export DISPLAY=:$(head -n 1 \"$5\"); "
        "\"$2\" & p=$!; QT_SCALE_FACTOR=1 \"$3\" --grab-screen \"$4\"; r=$?; "
        "kill $p; wait $p; kill $x; wait $x; exit $r");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_SCALE_FACTOR", c.scale);
    env.insert("XDG_RUNTIME_DIR", dir.path());
    // A new user's data, not the account of whoever runs the tests.
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.remove("XAUTHORITY");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, so that a run past its time ends with its server.
    run.setChildProcessModifier([] { ::setpgid(0, 0); });
    run.start("sh", {"-c", script, "sh", xvfb, zorva::test::buildProgram(QStringLiteral("ZorvaVPN")),
                     QCoreApplication::applicationFilePath(), png, dir.filePath("display")});
    const bool finished = run.waitForFinished(60000);
    if (!finished) ::kill(-static_cast<pid_t>(run.processId()), SIGKILL);
    ASSERT_TRUE(finished) << c.scale;
    ASSERT_EQ(run.exitCode(), 0) << c.scale;
    QImage screen(png);
    ASSERT_FALSE(screen.isNull()) << c.scale;
    EXPECT_EQ(screen.size(), QSize(1920, 1200)) << c.scale;
    const QRgb outside = screen.pixel(1919, 1199);
    const QRect& w = c.window;
    EXPECT_NE(screen.pixel(w.topLeft()), outside) << c.scale;
    EXPECT_NE(screen.pixel(w.bottomRight()), outside) << c.scale;
    EXPECT_EQ(screen.pixel(w.bottomRight() + QPoint(1, 1)), outside) << c.scale;
    EXPECT_EQ(screen.pixel(w.topLeft() - QPoint(1, 1)), outside) << c.scale;
    const QString keep = QDir::temp().filePath(QStringLiteral("runner_xvfb_screen_%1.png").arg(c.scale));
    QFile::remove(keep);
    QFile::copy(png, keep);
  }
}
