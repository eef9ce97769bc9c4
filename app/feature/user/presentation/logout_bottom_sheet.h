#pragma once
// The sign-out confirmation sheet. Confirming swaps the buttons for progress
// (so a second confirmation cannot be given) and signs out; Enter on the
// confirm button closes the sheet without signing out. A swap resizes the
// sheet over 250 ms, the shown content anchored at the bottom centre, so the
// sheet grows or shrinks towards its bottom edge.
#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

class QLabel;
class QVariantAnimation;

namespace zorva {

class QeltButton;

struct LogoutSheetActions {
  std::function<void()> onClose;
  std::function<void()> onSignedOut;
};

class LogoutBottomSheet : public ConsumerWidget {
 public:
  static constexpr int kResizeMs = 250;

  LogoutBottomSheet(ProviderContainer& container, LogoutSheetActions actions, QWidget* parent = nullptr);
  bool isLoggingOut() const { return loggingOut_; }
  QeltButton* confirmButton() const { return confirm_; }
  QCoro::Task<> confirm();
  // Runs while the sheet moves between the heights of its two contents.
  const QVariantAnimation* resizeAnimation() const { return resize_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void build() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  static QCoro::Task<> runConfirm(QPointer<LogoutBottomSheet> self, ProviderContainer* container,
                                  std::function<void()> onSignedOut);
  void setLoggingOut(bool on);
  QWidget* shownContent() const { return loggingOut_ ? progress_ : confirmation_; }
  int contentHeight(int w) const;
  void placeContent();

  LogoutSheetActions actions_;
  bool loggingOut_ = false;
  QWidget* confirmation_;
  QWidget* progress_;
  QLabel* title_;
  QLabel* description_;
  QLabel* loading_;
  QeltButton* confirm_;
  QeltButton* cancel_;
  QVariantAnimation* resize_;
};

}  // namespace zorva
