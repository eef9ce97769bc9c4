#pragma once
// The compact help centre: the FAQ categories of the interface language and
// the way to the ticket list. A failed FAQ leaves the category section empty;
// the contact row still works.
#include "feature/ticket/presentation/faq/faq_actions.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class HelperCenterPage : public ConsumerWidget {
 public:
  static constexpr int kPlaceholderRows = 8;

  HelperCenterPage(ProviderContainer& container, FaqActions actions, QWidget* parent = nullptr);
  // "loading", "data" or "error".
  const QString& faqCase() const { return faqCase_; }

 protected:
  void build() override;

 private:
  FaqActions actions_;
  QWidget* content_ = nullptr;
  QString faqCase_;
};

}  // namespace zorva
