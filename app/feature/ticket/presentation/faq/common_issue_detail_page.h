#pragma once
// The compact page of one FAQ category: its questions as panels that open
// to their answers.
#include <optional>

#include "feature/ticket/presentation/faq/faq_actions.h"
#include "feature/ticket/presentation/faq/faq_category.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class CommonIssueDetailPage : public ConsumerWidget {
 public:
  CommonIssueDetailPage(ProviderContainer& container, int categoryId, FaqActions actions, QWidget* parent = nullptr);
  // "loading", "data" or "error".
  const QString& faqCase() const { return faqCase_; }
  const QString& errorText() const { return errorText_; }

 protected:
  void build() override;

 private:
  int categoryId_;
  FaqActions actions_;
  QWidget* content_ = nullptr;
  QString faqCase_;
  QString errorText_;
  // What the shown panels were built from: an equal rebuild keeps them (and
  // their open state).
  std::optional<FaqCategory> shown_;
};

}  // namespace zorva
