// The yardstick of the start probe: a bare Qt Widgets program that shows one
// empty window of the client's size and place and runs its event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setGeometry(10, 10, 1024, 720);
  window.show();
  return application.exec();
}
