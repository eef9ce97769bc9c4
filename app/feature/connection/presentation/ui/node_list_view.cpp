/*
 * Shows a title above a scrolling list of the filtered nodes. Each build() makes a fresh set of
 * rows and swaps it into the scroll area, so a change in the watched texts or nodes replaces the
 * whole list. A tapped row first pops the sheet's route and then starts the connection
 * controller's work as a detached task.
 */
#include "feature/connection/presentation/ui/node_list_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "component/scaffold/route_pop.h"
#include "component/text/app_text.h"
#include "core/localization/translations_provider.h"
#include "core/theme/theme_accessor.h"
#include "feature/connection/presentation/ui/node_list_tile.h"
#include "feature/tunnel/presentation/connection_controller.h"
#include "feature/tunnel/presentation/node_list_providers.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

NodeListView::NodeListView(ProviderContainer& container, QWidget* parent)
    : ConsumerWidget(container, parent) {
  setObjectName(QStringLiteral("node_list"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 12, 0, 0);
  layout->setSpacing(0);
  // Styled at build: the view gets its theme once it sits in the sheet.
  title_ = new AppText(QString(), AppTextStyle{});
  title_->setObjectName(QStringLiteral("node_list.title"));
  auto* titleRow = new QHBoxLayout();
  titleRow->setContentsMargins(20, 0, 20, 0);
  titleRow->addWidget(title_);
  layout->addLayout(titleRow);
  layout->addSpacing(16);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette pal = scroll_->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::Base, Qt::white);
  scroll_->setPalette(pal);
  // The viewport paints its own background, so it needs the white palette too; the body does not
  // fill itself and lets it show through.
  scroll_->viewport()->setPalette(pal);
  layout->addWidget(scroll_);
  requestBuild();
}

// The height is kept for later builds. Zero or less makes build() fall back to half the window's
// height.
void NodeListView::setListHeight(int height) {
  listHeight_ = height;
  scroll_->setFixedHeight(height);
}

void NodeListView::build() {
  const auto t = watch(translationsProvider);
  const auto nodes = watch(filteredNodeProvider);
  title_->setStyle(textOf(this).heading3.withColor(colorsOf(this).textPrimary));
  title_->setText(t->text(QStringLiteral("pages.home.modal.title")));
  scroll_->setFixedHeight(listHeight_ > 0 ? listHeight_ : window()->height() / 2);
  auto* body = new QWidget();
  body->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The pointers belong to the old body, which setWidget() deletes below, so they must not outlive
  // this build.
  tiles_.clear();
  // An error or a missing value leaves the list empty under its title.
  if (!nodes.hasError() && nodes.valueOrNull()) {
    ProviderContainer* c = &container();
    for (const NodeModel& n : *nodes.valueOrNull()) {
      // The callback may outlive the view, hence the guarded pointer; the container is captured on
      // its own so that the switch needs nothing from the view. The container has to outlive the
      // rows.
      QPointer<NodeListView> self(this);
      auto* tile = new NodeListTile(container(), n, [self, c](const NodeModel& node) {
        // Close first: the switch runs on after the sheet has gone.
        if (self) popCurrentRoute(self);
        startTask("node_list_view: read",
                  c->read(connectionControllerProvider.notifier())->handleNodeListTap(node));
      });
      tile->setFixedHeight(NodeListTile::kHeight);
      rows->addWidget(tile);
      tiles_.push_back(tile);
    }
  }
  // Takes up the spare height, so a short list stays at the top.
  rows->addStretch(1);
  scroll_->setWidget(body);
}

}  // namespace zorva
