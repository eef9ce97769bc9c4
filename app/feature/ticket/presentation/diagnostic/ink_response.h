#pragma once
// A transparent tap target whose hover and press show as a soft wash that
// fades in and out over 200 ms; Space and Enter tap it too.
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace zorva {

class InkResponse : public QWidget {
 public:
  static constexpr int kFadeMs = 200;

  explicit InkResponse(std::function<void()> onTap, QWidget* parent = nullptr);
  // 0 at rest, up to 1 while pressed.
  double wash() const { return wash_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  void fadeTo(double target);
  std::function<void()> onTap_;
  bool hovered_ = false;
  bool pressed_ = false;
  double wash_ = 0;
  QVariantAnimation fade_;
};

}  // namespace zorva
