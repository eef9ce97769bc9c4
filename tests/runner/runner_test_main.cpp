#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <cstring>

namespace {

// Polls the screen until something other than the empty background shows,
// then saves it.
int grabScreen(int argc, char** argv, const char* path) {
  QGuiApplication app(argc, argv);
  for (int attempt = 0; attempt < 100; ++attempt) {
    QImage image = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    if (!image.isNull() && image.pixel(20, 20) != background) return image.save(path) ? 0 : 2;
    QThread::msleep(100);
    app.processEvents();
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--grab-screen") == 0) return grabScreen(1, argv, argv[2]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
