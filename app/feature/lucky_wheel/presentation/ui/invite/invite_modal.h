#pragma once
// The wheel's invite dialog: three steps of how an invitation pays off, the
// invite code with its copy action, and "Share link", which shares the short
// invitation link and then credits one draw locally.
#include <QStringList>
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;

class InviteModal : public ConsumerWidget {
 public:
  struct Sizes {
    double margin;
    double contentWidth;
    double pictureWidth;
    double pictureHeight;
  };
  // Against the width offered (the screen's when that is not finite).
  static Sizes sizesFor(double offeredWidth, double spacing20);

  explicit InviteModal(ProviderContainer& container, QWidget* parent = nullptr);
  QeltButton* shareButton() const { return share_; }
  QWidget* stepper() const { return stepper_; }
  QWidget* codeWidget() const { return code_; }
  const Sizes& sizes() const { return sizes_; }
  QSize sizeHint() const override;

 protected:
  void build() override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void shareDubLink();

  Sizes sizes_{};
  QWidget* body_ = nullptr;
  QeltButton* share_ = nullptr;
  QWidget* stepper_ = nullptr;
  QWidget* code_ = nullptr;
  QWidget* picture_ = nullptr;
};

// The row of numbered steps joined by lines: 2n − 1 items for n labels.
class CustomHorizontalStepper : public QWidget {
 public:
  explicit CustomHorizontalStepper(QStringList labels, QWidget* parent = nullptr);
  int itemCount() const { return labels_.size() * 2 - 1; }
  const QStringList& labels() const { return labels_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList labels_;
};

// Opens the dialog in its sheet (barrier black at 30 %) from `context`.
void openInviteModal(QWidget* context, ProviderContainer& container);

}  // namespace zorva
