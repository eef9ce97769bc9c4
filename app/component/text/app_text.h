#pragma once
// A paragraph in one of the application's text styles: wraps to its width,
// as tall as its lines, aligned as asked.
#include <QWidget>

#include "core/theme/app_text_style.h"

namespace zorva {

class AppText : public QWidget {
 public:
  AppText(QString text, AppTextStyle style, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setStyle(const AppTextStyle& style);
  void setAlignment(Qt::Alignment a);
  void setMaxLines(int lines);
  const QString& text() const { return text_; }
  const AppTextStyle& style() const { return style_; }
  void setOpacity(double o);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  AppTextStyle style_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
  int maxLines_ = 0;
  double opacity_ = 1;
};

}  // namespace zorva
