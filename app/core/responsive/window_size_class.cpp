#include "core/responsive/window_size_class.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zorva {

QeltWindowSizeClass QeltWindowSizeClass::fromContext(const QWidget* context) {
  if (context) return {QSizeF(context->window()->size())};
  // Qt's sizes are logical already: physical pixels over the pixel ratio.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return {screen ? QSizeF(screen->size()) : QSizeF()};
}

}  // namespace zorva
