#pragma once
// Helpers of the design-system view tests: a host window, animations off, and
// pointer and key driving.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "foundation/theme/zorva_theme.h"
#include "manual_animation_clock.h"

namespace zorva::ui::uitest {

// Every test starts from the package defaults with animations disabled, so
// drawn values equal their targets at once.
class ZorvaUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZorvaThemeHost::instance().setTheme(ZorvaTheme{});
    ZorvaThemeHost::instance().setDisableAnimations(true);
    host_ = new QWidget();
    host_->resize(800, 600);
  }
  void TearDown() override {
    delete host_;
    ZorvaThemeHost::instance().setDisableAnimations(false);
  }
  template <class W>
  W* show(W* w, QSize size = {}) {
    w->setParent(host_);
    if (size.isValid())
      w->resize(size);
    else
      w->resize(w->sizeHint());
    host_->show();
    w->show();
    QApplication::processEvents();
    // The pointer of an earlier test may rest where this widget now stands.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    return w;
  }
  QWidget* host_ = nullptr;
};

using ::zorva::test::ManualAnimationClock;

inline void hover(QWidget* w) {
  QEvent e(QEvent::Enter);
  QApplication::sendEvent(w, &e);
}
inline void unhover(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}
inline void press(QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center()); }
inline void release(QWidget* w, QPoint at = {-1, -1}) {
  QTest::mouseRelease(w, Qt::LeftButton, {}, at == QPoint(-1, -1) ? w->rect().center() : at);
}
inline void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
inline void key(QWidget* w, int k, Qt::KeyboardModifiers m = {}) {
  QTest::keyClick(w, static_cast<Qt::Key>(k), m);
}

}  // namespace zorva::ui::uitest
