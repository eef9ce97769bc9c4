#pragma once
// The decorated white background of the sign-up pages: two clouds and a cat
// at fixed places behind the child.
#include <QWidget>

namespace zorva {

class CloudCatBackground : public QWidget {
 public:
  explicit CloudCatBackground(QWidget* child, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* child_;
};

}  // namespace zorva
