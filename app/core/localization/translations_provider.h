#pragma once

#include <memory>

#include "platform/state/provider.h"

namespace zorva {

class Translations;

// The root of texts of the chosen locale; a locale change hands out a new
// root (and with it a new section tree).
extern const Provider<std::shared_ptr<const Translations>> translationsProvider;

}  // namespace zorva
