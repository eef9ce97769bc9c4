#pragma once
// The desktop page of one FAQ category: the questions on the left, the
// selected one's answer beside them. The selection survives rebuilds; one
// beyond the list (after a language change) shows the first question.
#include "feature/ticket/presentation/faq/faq_actions.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class DesktopFaqDetailPage : public ConsumerWidget {
 public:
  static constexpr int kNavigationWidth = 274;

  DesktopFaqDetailPage(ProviderContainer& container, int categoryId, FaqActions actions, QWidget* parent = nullptr);
  const QString& faqCase() const { return faqCase_; }
  const QString& errorText() const { return errorText_; }
  int selectedIndex() const { return selected_; }
  void select(int index);

 protected:
  void build() override;

 private:
  int categoryId_;
  FaqActions actions_;
  int selected_ = 0;
  QWidget* content_ = nullptr;
  QString faqCase_;
  QString errorText_;
};

}  // namespace zorva
