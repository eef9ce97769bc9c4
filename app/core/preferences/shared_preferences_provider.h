#pragma once

#include <memory>

#include "core/preferences/preferences_store.h"
#include "platform/state/async_providers.h"
#include "platform/state/provider.h"

namespace zorva {

// The store's file; tests override it with a folder of their own.
extern const Provider<QString> preferencesFilePathProvider;

// Opens the store once; an unreadable file is deleted and the store opened
// again. The outcome is kept: a second failure is every reader's failure.
extern const FutureProvider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider;

}  // namespace zorva
