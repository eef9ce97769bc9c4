#pragma once
// The sign-up consent sheet of the narrow layout: one sentence with links to
// the terms of service and the privacy policy, an agree and a cancel button.
// Only the agree button (or the main Enter key while it has the focus) runs
// the on-agree action; every other way out runs nothing.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "gen/translations.h"

namespace zorva {

class ProviderContainer;
class QeltButton;
class QeltIconButton;
class InlineTextView;

struct PolicyBottomSheetParams {
  std::shared_ptr<const Translations> translations;
  std::function<void()> onAgree;
  // Closes the sheet that shows the content.
  std::function<void()> close;
  // Pushes a document route above the sheet, which stays open.
  std::function<void(const QString& location)> pushRoute;
};

class PolicyBottomSheet : public QWidget {
 public:
  explicit PolicyBottomSheet(PolicyBottomSheetParams params, QWidget* parent = nullptr);

  QeltButton* agreeButton() const { return agree_; }
  QeltButton* cancelButton() const { return cancel_; }
  QeltIconButton* closeButton() const { return close_; }
  InlineTextView* sentence() const { return sentence_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void agree();

  PolicyBottomSheetParams p_;
  QeltIconButton* close_ = nullptr;
  InlineTextView* sentence_ = nullptr;
  QeltButton* agree_ = nullptr;
  QeltButton* cancel_ = nullptr;
  bool done_ = false;
};

// Opens the sheet with the policy preset over `context`; the texts are those
// the container holds now. Links push through the container's router.
void showPolicyBottomSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree);

// As above with the route step replaced (tests record the pushes).
void showPolicyBottomSheet(QWidget* context, ProviderContainer& container, std::function<void()> onAgree,
                           std::function<void(const QString& location)> pushRoute);

}  // namespace zorva
