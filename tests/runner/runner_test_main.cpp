#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstring>

#include "build_tree.h"
#include "quiet_exit.h"

namespace {

// The smallest rectangle holding every pixel unlike the background.
QRect outlineOf(const QImage& image, QRgb background) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Polls the screen until something other than the empty background shows
// and the window's outline has stopped changing (a slow start may still be
// moving or resizing the window), then saves it. What the window shows may
// move on: its animations run.
int grabScreen(int argc, char** argv, const char* path) {
  QGuiApplication app(argc, argv);
  QRect last;
  int unchanged = 0;
  for (int attempt = 0; attempt < 300; ++attempt) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.isNull() ? 0 : image.pixel(image.width() - 1, image.height() - 1);
    const bool shown = !image.isNull() && image.pixel(20, 20) != background;
    const QRect outline = shown ? outlineOf(image, background) : QRect();
    unchanged = shown && outline == last ? unchanged + 1 : 0;
    if (unchanged == 3) return image.save(path) ? 0 : 2;
    last = outline;
    QThread::msleep(100);
    app.processEvents();
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--grab-screen") == 0) return grabScreen(1, argv, argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    // The programs these tests start register at log-on under the build
    // tree, never in the user's own configuration.
    zorva::test::useBuildTreeConfigHome();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
  }
  zorva::test::checkLeaksOnceThreadsRest();
  return result;
}
