#include "feature/connection/presentation/ui/node_list_view.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/localization/country_localizations.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/node_list_providers.h"

namespace zorva {

NodeListView::NodeListView(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("node_list"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  setMinimumHeight(240);
  auto pick = [this](QListWidgetItem* item) {
    if (!item) return;
    const auto nodes = this->container().read(filteredNodeProvider);
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    if (!nodes.valueOrNull()) return;
    for (const NodeModel& n : *nodes.valueOrNull())
      if (n.id == id) {
        this->container().read(connectionControllerProvider.notifier())->handleNodeListTap(n);
        return;
      }
  };
  connect(list_, &QListWidget::itemActivated, this, pick);
  connect(list_, &QListWidget::itemClicked, this, pick);
  requestBuild();
}

void NodeListView::build() {
  const auto nodes = watch(filteredNodeProvider);
  const auto countries = watch(countryLocalizationsProvider);
  list_->clear();
  if (!nodes.valueOrNull()) return;
  for (const NodeModel& n : *nodes.valueOrNull()) {
    auto* item = new QListWidgetItem(QStringLiteral("%1 · %2").arg(tAsCountry(n.countryCode, *countries), n.city.isEmpty() ? n.name : n.city), list_);
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(n.id));
    if (n.color == NodeStatusColor::grey) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  }
}

}  // namespace zorva
