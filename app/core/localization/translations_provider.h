#pragma once

#include <memory>

#include "gen/translations.h"
#include "platform/state/provider.h"

namespace zorva {

// The root of texts of the chosen locale; a locale change hands out a new
// root (and with it a new section tree).
extern const Provider<std::shared_ptr<const Translations>> translationsProvider;

}  // namespace zorva
