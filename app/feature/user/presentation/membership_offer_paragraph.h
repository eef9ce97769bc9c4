#pragma once
// One flowing paragraph of text with a widget (a text button) running after
// its last word: the widget's text sits on the paragraph's baseline, a space
// after the last word and shifted left by `shift`; when it does not fit after
// the last word it starts the next line.
#include <QTextLayout>
#include <QWidget>

#include "core/theme/app_text_style.h"

namespace zorva {

class MembershipOfferParagraph : public QWidget {
 public:
  // `trailing` draws its text `trailingBaseline` below its own top.
  MembershipOfferParagraph(QString text, AppTextStyle style, QColor color, QWidget* trailing,
                           double trailingBaseline, double shift, QWidget* parent = nullptr);
  QWidget* trailing() const { return trailing_; }
  // The baseline of the paragraph's last line, in this widget's coordinates.
  double lastBaseline() const { return lastBaseline_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Placement {
    QRectF trailing;
    double lastBaseline = 0;
    double height = 0;
  };
  Placement place(QTextLayout& layout, double width) const;
  void relayout();

  QString text_;
  AppTextStyle style_;
  QColor color_;
  QWidget* trailing_;
  double trailingBaseline_;
  double shift_;
  QTextLayout layout_;
  double lastBaseline_ = 0;
};

}  // namespace zorva
