#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <cstring>

#include "quiet_exit.h"

namespace {

// Polls the screen until something other than the empty background shows
// and the picture has stopped changing (a slow start may still be moving or
// resizing the window), then saves it.
int grabScreen(int argc, char** argv, const char* path) {
  QGuiApplication app(argc, argv);
  QImage last;
  int unchanged = 0;
  for (int attempt = 0; attempt < 300; ++attempt) {
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb background = image.isNull() ? 0 : image.pixel(image.width() - 1, image.height() - 1);
    const bool shown = !image.isNull() && image.pixel(20, 20) != background;
    unchanged = shown && image == last ? unchanged + 1 : 0;
    if (unchanged == 3) return image.save(path) ? 0 : 2;
    last = shown ? image : QImage();
    QThread::msleep(100);
    app.processEvents();
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--grab-screen") == 0) return grabScreen(1, argv, argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The programs these tests start register at log-on under the build tree,
  // never in the user's own configuration.
  qputenv("XDG_CONFIG_HOME", ZORVA_TEST_XDG_CONFIG_HOME);
  int result = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
  }
  zorva::test::checkLeaksOnceThreadsRest();
  return result;
}
