#pragma once
// The membership terms in a sheet with the acknowledgement button, over the
// auto-renew preset.
class QWidget;

namespace zorva {

class ProviderContainer;

void showAutoRenewPolicyBottomSheet(QWidget* context, ProviderContainer& container);

}  // namespace zorva
