#pragma once
// The rounded plus or minus of the desktop map's zoom buttons: bars with round
// ends in the icon colour of the button around it.
#include <QWidget>

namespace zorva {

class RoundedSignIcon : public QWidget {
 public:
  enum class Sign { plus, minus };
  RoundedSignIcon(Sign sign, double size, QWidget* parent = nullptr);
  Sign sign() const { return sign_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Sign sign_;
  double size_;
};

}  // namespace zorva
