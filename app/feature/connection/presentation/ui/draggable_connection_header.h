#pragma once
// The pinned header of the narrow layout's sheet: the animation, a title and
// a subtitle about the tunnel, and the one button that fits its state. While
// the connection state is not known yet but the tunnel service says it is
// connected (the app restarted under a running tunnel), it shows the
// connected content of a node it picks and stops the core directly.
#include <optional>
#include <vector>

#include "component/button/qelt_button.h"
#include "feature/connection/presentation/ui/connection_header_content.h"
#include "feature/connection/presentation/ui/connection_header_metrics.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class LottieAnimation;

// The stored active node when usable (id above 0, not grey), else the first
// usable node, else the first node; none without nodes.
std::optional<NodeModel> fallbackConnectedNode(const std::vector<NodeModel>* nodes,
                                               std::int64_t activeNodeId);

// Whether Disconnect must stop the core itself: the state is not plain data,
// and either its previous value or the tunnel service says connected.
bool disconnectsThroughCore(const AsyncValue<ConnectionState>& state, std::optional<CoreStatus> coreStatus);

class DraggableConnectionHeader : public ConsumerWidget {
 public:
  explicit DraggableConnectionHeader(ProviderContainer& container, QWidget* parent = nullptr);
  const ConnectionHeaderContent& content() const { return content_; }
  QeltButton* button() const { return button_; }
  bool disconnectsThroughCore() const { return throughCore_; }
  // The row as measured for the current width: the lines drawn and their fonts.
  const ConnectionHeaderGeometry& geometry() const { return geometry_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void press();
  // Measures for the current width and gives the button the measured size.
  void applyGeometry();

  ConnectionHeaderContent content_;
  QeltButton* button_;
  LottieAnimation* animation_ = nullptr;
  bool throughCore_ = false;
  bool signedIn_ = false;
  QeltButtonParams buttonParams_;
  ConnectionHeaderGeometry geometry_;
};

}  // namespace zorva
