#pragma once
// Small line icons of the account and device views, drawn from the theme's
// colours rather than shipped as pictures.
#include <QColor>
#include <QWidget>

namespace zorva {

enum class AccountGlyphKind {
  mobile,
  desktop,
  more,
  close,
  rotate,
  plus,
  minus,
  eyeOpen,
  eyeClosed,
  camera,
  arrowRight,
  arrowLeft,
  brokenImage,
  edit,
  remove,
};

class AccountGlyph : public QWidget {
 public:
  AccountGlyph(AccountGlyphKind kind, int size, QColor color, QWidget* parent = nullptr);
  AccountGlyphKind kind() const { return kind_; }
  void setKind(AccountGlyphKind kind);
  void setColor(QColor color);
  QSize sizeHint() const override { return {size_, size_}; }
  // Draws the glyph into `box`.
  static void paintGlyph(QPainter& p, AccountGlyphKind kind, const QRectF& box, QColor color);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AccountGlyphKind kind_;
  int size_;
  QColor color_;
};

}  // namespace zorva
