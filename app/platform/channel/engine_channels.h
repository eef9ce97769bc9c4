#pragma once

#include <memory>

#include "platform/channel/method_channel.h"
#include "platform/state/provider.h"

namespace zorva {

// The messenger of the runner's window. Start-up binds the engine host's
// registry; without a host (tests, tools) a registry of its own answers every
// call "not implemented".
extern const Provider<std::shared_ptr<channel::MethodChannelRegistry>> engineChannelsProvider;

}  // namespace zorva
