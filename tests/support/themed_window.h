#pragma once
// A top-level window with the application's theme, a container whose
// translations are those of a chosen locale, and helpers to click where the
// window system would deliver a click. Animations are off while it lives.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "core/localization/translations_provider.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "gen/translations.h"
#include "i18n/app_locale.h"
#include "platform/state/provider_container.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/toast_layer.h"

namespace zorva::test {

class ThemedWindow {
 public:
  explicit ThemedWindow(QSize size = QSize(1280, 800), AppLocale locale = AppLocale::en)
      : window(std::make_unique<QWidget>()),
        container(std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            translationsProvider.overrideWith([locale](Ref) { return buildTranslations(locale); })})) {
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    window->resize(size);
    ui::ZorvaTheme::attach(window.get(),
                           std::make_shared<ui::ZorvaTheme>(AppTheme::forLocale(locale).qeltLightTheme()));
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(0xF9, 0xF9, 0xF9));
    window->setPalette(pal);
    window->show();
    QApplication::processEvents();
  }
  ~ThemedWindow() {
    window.reset();
    container.reset();
    ui::ZorvaThemeHost::instance().setDisableAnimations(false);
  }

  // The window's toast layer, its timers on the window's fake clock.
  ToastLayer* installToasts() { return ToastLayer::install(window.get(), clock); }

  void clickAt(QPoint at) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  void key(int k) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(k));
    QApplication::processEvents();
  }
  // Saves the window's picture as build/test/screens/<name>.png.
  QString grab(const QString& name) {
    QApplication::processEvents();
    const QString dir = QDir(qEnvironmentVariable("ZORVA_BIN_DIR", QDir::currentPath())).absoluteFilePath("../screens");
    QDir().mkpath(dir);
    const QString path = QDir(dir).absoluteFilePath(name + ".png");
    window->grab().toImage().save(path);
    return path;
  }

  FakeClock clock;
  std::unique_ptr<QWidget> window;
  std::unique_ptr<ProviderContainer> container;
};

}  // namespace zorva::test
