#pragma once
// The centred title and text shown where a list has nothing to show.
#include <QWidget>

namespace zorva::ui {

class ZorvaEmptyState : public QWidget {
 public:
  ZorvaEmptyState(QString title, QString description, double maxWidth = 360, QWidget* parent = nullptr);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double columnWidth(double w) const;
  QString title_, description_;
  double maxWidth_;
};

}  // namespace zorva::ui
