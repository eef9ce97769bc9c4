#include <QLabel>
#include <QVBoxLayout>

#include "app_entry.h"

namespace zorva {

void appMain(EngineHost& host) {
  auto* view = new QWidget();
  view->setObjectName("placeholderView");
  auto* layout = new QVBoxLayout(view);
  auto* label = new QLabel("ZorvaVPN", view);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  host.mountRootView(view);
}

}  // namespace zorva
