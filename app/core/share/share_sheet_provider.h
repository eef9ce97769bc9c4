#pragma once
#include <memory>

#include "platform/os/share_sheet.h"
#include "platform/state/provider.h"

namespace zorva {

// The share sheet every view shares through; tests override it.
extern const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider;

}  // namespace zorva
