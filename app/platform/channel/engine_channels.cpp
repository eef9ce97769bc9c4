/*
 * Supplies a fresh registry without handlers, which answers "not implemented" until one is set.
 */
#include "platform/channel/engine_channels.h"

namespace zorva {

const Provider<std::shared_ptr<channel::MethodChannelRegistry>> engineChannelsProvider(
    "engineChannelsProvider", [](Ref) { return std::make_shared<channel::MethodChannelRegistry>(); });

}  // namespace zorva
