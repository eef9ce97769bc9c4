#pragma once
// The purchase page. At desktop width it is the desktop subscription view,
// whose plan actions remember the plan and open the web site signed in; no
// purchase happens in the application there.
#include <QWidget>
#include <optional>

#include "feature/membership/data/plan_data.h"

namespace zorva {

class ProviderContainer;

// Selects the given plan (if any), then opens the landing page signed in
// without waiting for it.
void handleDesktopPlanAction(ProviderContainer& container, const std::optional<PlanData>& plan);

QWidget* buildDesktopPurchasePage(ProviderContainer& container);

}  // namespace zorva
