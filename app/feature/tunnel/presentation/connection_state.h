#pragma once

#include <QString>
#include <optional>

#include "feature/node/data/models/node_model.h"
#include "feature/tunnel/data/core_status.h"

namespace zorva {

// What every view of the connection reads; published by the connection
// controller.
struct ConnectionState {
  NodeModel activeNode;
  bool globalMode = false;
  CoreStatus connectionStatus = CoreStatus::disconnected;
  bool isNodeSwitching = false;
  bool isGlobalModeSwitching = false;
  bool isRefreshing = false;

  static ConnectionState initial(NodeModel activeNode, bool globalMode, CoreStatus status) {
    return ConnectionState{std::move(activeNode), globalMode, status, false, false, false};
  }

  // A copy with the given fields replaced.
  struct Changes {
    std::optional<NodeModel> activeNode = std::nullopt;
    std::optional<bool> globalMode = std::nullopt;
    std::optional<CoreStatus> connectionStatus = std::nullopt;
    std::optional<bool> isNodeSwitching = std::nullopt;
    std::optional<bool> isGlobalModeSwitching = std::nullopt;
    std::optional<bool> isRefreshing = std::nullopt;
  };
  ConnectionState copyWith(const Changes& c) const;

  // The header shows its loading form while a refresh runs for a node that
  // cannot be connected and the tunnel is not up.
  bool shouldShowHeaderLoading() const {
    return isRefreshing && !activeNode.isConnectable() && connectionStatus != CoreStatus::connected;
  }

  bool operator==(const ConnectionState&) const = default;
  std::size_t hashCode() const;
  QString toString() const;
};

}  // namespace zorva
