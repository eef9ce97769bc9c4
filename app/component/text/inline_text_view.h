#pragma once
// Running text made of spans, some of them tappable links. QLabel has no
// pressed look and no per-link hit test, so the paragraph is laid out here
// with QTextLayout and each press is mapped to the span under it: a link
// shows its pressed style while held, and a release on it runs its action
// and a light haptic; a drag away restores the style and runs nothing.
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/theme/app_text_style.h"

namespace zorva {

struct TextSpan {
  QString text;
  AppTextStyle style;
  std::optional<AppTextStyle> pressedStyle;  // links only
  std::function<void()> onTap;               // set on links
};

// An inline link in the link colours of the callers (0xFF316EE8, pressed 0xFF7FA9F1).
TextSpan animatedTextSpan(QString text, AppTextStyle style, AppTextStyle pressedStyle,
                          std::function<void()> onTap);

class InlineTextView : public QWidget {
 public:
  explicit InlineTextView(std::vector<TextSpan> spans, QWidget* parent = nullptr);
  void setAlignment(Qt::Alignment a);
  // The span whose glyphs are under `p`, or -1.
  int spanAt(QPointF p) const;
  int pressedSpan() const { return pressed_; }
  // Where a span's first character is drawn, for tests and placement.
  QRectF spanRect(int index) const;
  const std::vector<TextSpan>& spans() const { return spans_; }
  // Draws a span `dy` pixels below its line's baseline (its layout and hit
  // area stay where they are).
  void setSpanShift(int index, double dy);
  double spanShift(int index) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void layoutText(QTextLayout& layout, double width) const;
  void relayout();
  int spanOfPosition(int pos) const;
  void setPressed(int span);

  std::vector<TextSpan> spans_;
  QString text_;
  std::vector<int> starts_;
  Qt::Alignment align_ = Qt::AlignLeft;
  QTextLayout layout_;
  int pressed_ = -1;
  int downSpan_ = -1;
  std::vector<double> shifts_;
};

}  // namespace zorva
