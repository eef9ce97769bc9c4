#include <QApplication>
#include <QMainWindow>

#include "app_entry.h"

namespace {

class MainWindowHost : public zorva::EngineHost {
 public:
  explicit MainWindowHost(QMainWindow& window) : window_(window) {}
  void mountRootView(QWidget* view) override { window_.setCentralWidget(view); }

 private:
  QMainWindow& window_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle("ZorvaVPN");
  window.resize(1024, 720);
  MainWindowHost host(window);
  zorva::appMain(host);
  window.show();
  return application.exec();
}
