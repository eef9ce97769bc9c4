#pragma once
// The three headline benefits of the narrow purchase page, with the link to
// the full privilege details.
#include "core/asset/asset_refs.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

// The three pictures of the list, in order.
const std::vector<SvgGenImage>& purchaseFeatureIcons();

class PurchaseFeatureItem : public QWidget {
 public:
  PurchaseFeatureItem(SvgGenImage icon, const QString& title, const QString& desc, QWidget* parent = nullptr);
};

class PurchaseFeatureList : public ConsumerWidget {
 public:
  explicit PurchaseFeatureList(ProviderContainer& container, QWidget* parent = nullptr);

 protected:
  void build() override;

 private:
  QWidget* body_ = nullptr;
};

}  // namespace zorva
