#pragma once
// The servers of the node list sheet: the filtered nodes, one row each; a
// row takes a click, Enter and Space and selects its node.
#include <QListWidget>

#include "platform/state/consumer_widget.h"

namespace zorva {

class NodeListView : public ConsumerWidget {
 public:
  explicit NodeListView(ProviderContainer& container, QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }

 protected:
  void build() override;

 private:
  QListWidget* list_;
};

}  // namespace zorva
