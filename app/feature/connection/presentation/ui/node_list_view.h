#pragma once
// The "Servers" sheet of a tapped country: the title and the filtered nodes,
// one row each, in a box half the window's height. A row closes the sheet
// and then selects its node.
#include <vector>

#include "platform/state/consumer_widget.h"

class QScrollArea;

namespace zorva {

class AppText;
class NodeListTile;

class NodeListView : public ConsumerWidget {
 public:
  explicit NodeListView(ProviderContainer& container, QWidget* parent = nullptr);
  const std::vector<NodeListTile*>& tiles() const { return tiles_; }
  QScrollArea* list() const { return scroll_; }
  // Half the height of the window the sheet opens over.
  void setListHeight(int height);

 protected:
  void build() override;

 private:
  AppText* title_;
  QScrollArea* scroll_;
  std::vector<NodeListTile*> tiles_;
  int listHeight_ = 0;
};

}  // namespace zorva
