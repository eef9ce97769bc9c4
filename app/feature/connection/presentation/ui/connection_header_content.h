#pragma once
// What the connection header and the desktop card say and offer in every
// state of the connection controller: a pure function of its value.
#include <QString>
#include <optional>

#include "core/model/enums.h"
#include "feature/node/data/models/node_model.h"
#include "feature/tunnel/presentation/connection_state.h"
#include "platform/state/async_value.h"

namespace zorva {

class Translations;
class CountryLocalizations;



struct ConnectionHeaderContent {
  QString title;
  QString subtitle;
  QString buttonText;
  QString animationAsset;
  ConnectionHeaderAction action = ConnectionHeaderAction::loading;
  bool operator==(const ConnectionHeaderContent&) const = default;
};

struct ConnectionStatusTexts {
  QString title, desc, button;
};
ConnectionStatusTexts translatedStatusText(CoreStatus status, const Translations& t);

ConnectionHeaderContent resolveConnectionHeaderContent(
    const AsyncValue<ConnectionState>& value, const Translations& t, const CountryLocalizations& countries,
    std::optional<CoreStatus> fallbackCoreStatus = std::nullopt,
    const std::optional<NodeModel>& fallbackNode = std::nullopt);

}  // namespace zorva
