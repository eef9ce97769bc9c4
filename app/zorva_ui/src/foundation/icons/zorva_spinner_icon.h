#pragma once
// The package's loading spinner: the spinner icon turning once per second, held
// still when the platform asks for animations to be disabled.
#include <QVariantAnimation>
#include <QWidget>

namespace zorva::ui {

class ZorvaSpinnerIcon : public QWidget {
 public:
  explicit ZorvaSpinnerIcon(double size = 24, QWidget* parent = nullptr);
  double turns() const;
  bool rotating() const { return anim_->state() == QAbstractAnimation::Running; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  void syncWithMedia();
  double size_;
  QVariantAnimation* anim_;
};

}  // namespace zorva::ui
