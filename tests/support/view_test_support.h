/*
 * Gives each test its own preferences file, provider container and host widget, so a haptic
 * setting changed in one test does not reach the next. A test hands its view to show(), drives it
 * with the free pointer functions and compares haptics() before and after. The container is tied
 * to the host, which is why show() puts the view under that host first.
 */
#pragma once
// Helpers of the view tests: the application's theme with animations
// off, a host window whose views read a container with a real haptic
// service, a fake clock, and pointer driving.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "core/haptic/haptic_service.h"
#include "core/preferences/shared_preferences_provider.h"
#include "core/theme/app_theme.h"
#include "foundation/theme/zorva_theme.h"
#include "platform/time/fake_clock.h"
#include "platform/ui/provider_scope.h"
#include "run_task.h"
#include "theme_host_state.h"

namespace zorva::viewtest {

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ZorvaThemeHost::instance().setTheme(AppTheme::forLocale(AppLocale::en).qeltLightTheme());
    ui::ZorvaThemeHost::instance().setDisableAnimations(true);
    const QString path = dir_.filePath("preferences.json");
    container_ = std::make_unique<ProviderContainer>(
        std::vector{preferencesFilePathProvider.overrideWith([path](Ref) { return path; })});
    // The load of the preferences is run here, before the host and its views are made.
    test::runTask(readFuture(*container_, sharedPreferencesProvider));
    host_ = new QWidget();
    host_->resize(800, 600);
    setProviderScope(host_, container_.get());
  }
  void TearDown() override {
    // The host goes first and takes its child views with it, while the container they read is
    // still there.
    delete host_;
    container_.reset();
  }
  template <class W>
  W* show(W* w, QSize size = {}) {
    // The host owns the view from here on. Reparenting also hides a widget, hence the show()
    // further down.
    w->setParent(host_);
    // The default QSize is -1 by -1, which is invalid and selects the size hint.
    if (size.isValid())
      w->resize(size);
    else
      w->resize(w->sizeHint());
    host_->show();
    w->show();
    QApplication::processEvents();
    // A view shown under the real pointer may receive an enter event, so a leave event puts it
    // back to the unhovered state.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    return w;
  }
  int haptics() { return container_->read(hapticServiceProvider.notifier())->playedCount(); }
  void setHapticsOn(bool on) {
    test::runTask(container_->read(hapticServiceProvider.notifier())->updatePreference(on));
  }

  QTemporaryDir dir_;
  // As a member it saves the theme before SetUp sets one and restores it after TearDown has
  // deleted the views.
  test::ThemeHostState themeState_;  // put back when the test ends
  std::unique_ptr<ProviderContainer> container_;
  QWidget* host_ = nullptr;
  FakeClock clock_;
};

// The point (-1, -1) stands for the widget's centre, here and in release() and click().
inline void press(QWidget* w, QPoint at = {-1, -1}) {
  QTest::mousePress(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
}
inline void release(QWidget* w, QPoint at = {-1, -1}) {
  QTest::mouseRelease(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
}
inline void click(QWidget* w, QPoint at = {-1, -1}) {
  QTest::mouseClick(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
}
inline void hover(QWidget* w) {
  // The event is sent straight to the widget, so the real pointer stays where it is.
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(w, &e);
}
inline void unhover(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

}  // namespace zorva::viewtest
