/*
 * Produces changed copies, hash values and readable text for the connection state, leaving the
 * source object untouched.
 */
#include "feature/tunnel/presentation/connection_state.h"

namespace zorva {

ConnectionState ConnectionState::copyWith(const Changes& c) const {
  // Presence decides, not the value: globalMode set to false in the changes switches the mode off,
  // while an unset optional keeps the old field.
  ConnectionState next = *this;
  if (c.activeNode) next.activeNode = *c.activeNode;
  if (c.globalMode) next.globalMode = *c.globalMode;
  if (c.connectionStatus) next.connectionStatus = *c.connectionStatus;
  if (c.isNodeSwitching) next.isNodeSwitching = *c.isNodeSwitching;
  if (c.isGlobalModeSwitching) next.isGlobalModeSwitching = *c.isGlobalModeSwitching;
  if (c.isRefreshing) next.isRefreshing = *c.isRefreshing;
  return next;
}

std::size_t ConnectionState::hashCode() const {
  std::size_t h = activeNode.hashCode();
  // Position matters: with all else equal, isNodeSwitching adds 961 (31 * 31) and isRefreshing
  // adds 1, so the two states hash differently.
  for (std::size_t v : {std::size_t(globalMode), std::size_t(connectionStatus), std::size_t(isNodeSwitching),
                        std::size_t(isGlobalModeSwitching), std::size_t(isRefreshing)})
    h = h * 31 + v;
  return h;
}

QString ConnectionState::toString() const {
  auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // The zorva:: qualifier on the status conversion is needed, since the member toString hides the
  // namespace function.
  return "ConnectionState(activeNode: " + activeNode.toString() + ", globalMode: " + b(globalMode) +
         ", connectionStatus: " + zorva::toString(connectionStatus) +
         ", isNodeSwitching: " + b(isNodeSwitching) + ", isGlobalModeSwitching: " + b(isGlobalModeSwitching) +
         ", isRefreshing: " + b(isRefreshing) + ")";
}

}  // namespace zorva
