#pragma once
// The streak-tier badge of the calendar: "2" (7 days) or "3" (30 days), in
// the brand colour once reached; a tap shows its tooltip above it for 2 s.
#include <QWidget>

namespace zorva {

class ContinuousRewardIcon : public QWidget {
 public:
  static constexpr QRgb kReachedBackground = 0xFF5131E8;
  static constexpr QRgb kOpenBackground = 0xFFF9F9F9;
  static constexpr QRgb kOpenLabel = 0xFFA8A7B0;

  ContinuousRewardIcon(bool isReached, QString tooltip, QString label, QWidget* parent = nullptr);
  bool isReached() const { return reached_; }
  const QString& label() const { return label_; }
  const QString& tooltipText() const { return tooltip_; }
  void showTip();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  bool reached_;
  QString tooltip_;
  QString label_;
};

}  // namespace zorva
