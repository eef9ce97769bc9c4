/*
 * Static entry points over a map of tooltip controllers in which "default" is the only key used;
 * its controller is made on first use. Showing and setting the clock go to that one, while hiding
 * walks the whole map.
 */
#include "component/tooltip/qelt_tooltip.h"

#include <QHash>
#include <memory>

namespace zorva {

namespace {
QHash<QString, std::shared_ptr<QeltTooltipController>>& controllers() {
  static auto* all = new QHash<QString, std::shared_ptr<QeltTooltipController>>();
  return *all;
}
}  // namespace

QeltTooltipController& QeltTooltip::controller() {
  auto& all = controllers();
  auto it = all.find("default");
  if (it == all.end()) it = all.insert("default", std::make_shared<QeltTooltipController>());
  return **it;
}

void QeltTooltip::showText(QWidget* context, QWidget* target, const QString& text,
                           const QeltTooltipConfig& config) {
  controller().show(context, target, text, config);
}

void QeltTooltip::hideAll() {
  for (auto& c : controllers()) c->hideImmediately();
}

void QeltTooltip::setClock(Clock& clock) {
  // Hiding first cancels the timers started on the old clock before the pointer changes.
  controller().hideImmediately();
  controller().setClock(clock);
}

}  // namespace zorva
