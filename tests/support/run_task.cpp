/*
 * Alternates events and microtasks for five rounds, since either may queue the other.
 */
#include "run_task.h"

#include <QCoreApplication>

namespace zorva::test {

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    zorva::drainMicrotasks();
  }
}

}  // namespace zorva::test
