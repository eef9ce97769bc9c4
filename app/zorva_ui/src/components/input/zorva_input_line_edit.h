#pragma once
// The input's text field: a frameless line edit that draws its own cursor, so
// that the cursor's colour, width, height and corner radius follow the theme.
#include <QLineEdit>
#include <QTimer>

namespace zorva::ui {

struct ZorvaCursorStyle {
  QColor color;
  double width = 1.25;
  double height = 20;
  double radius = 1000;
};

class ZorvaInputLineEdit : public QLineEdit {
 public:
  explicit ZorvaInputLineEdit(QWidget* parent = nullptr);
  void setCursorStyle(const ZorvaCursorStyle& style);
  const ZorvaCursorStyle& cursorStyle() const { return cursor_; }
  // Where the cursor is drawn now; empty while it is hidden.
  QRectF cursorBox() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  void wake();
  ZorvaCursorStyle cursor_;
  QTimer blink_;
  bool shown_ = true;
};

}  // namespace zorva::ui
