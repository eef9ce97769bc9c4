#pragma once
// The small badge of a membership line: "Standard", "Pro" or "Premium" in
// white on the line's colour.
#include <QMarginsF>
#include <QWidget>

#include "core/model/enums.h"

namespace zorva {

class MembershipTag : public QWidget {
 public:
  explicit MembershipTag(LineType lineType, QWidget* parent = nullptr);

  void setLineType(LineType lineType);
  LineType lineType() const { return lineType_; }
  QString text() const;
  QColor background() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  QFont labelFont() const;
  QMarginsF insets() const;

  LineType lineType_;
};

}  // namespace zorva
