#include "app_entry.h"

#include "platform/channel/method_channel.h"

namespace zorva {

channel::MethodChannelRegistry& EngineHost::channels() {
  // Hosts without a messenger of their own (test hosts) share this one.
  static channel::MethodChannelRegistry fallback;
  return fallback;
}

}  // namespace zorva
