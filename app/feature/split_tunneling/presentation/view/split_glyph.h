#pragma once

#include <QColor>
#include <QWidget>

namespace zorva {

// The line icons of the split-tunnelling views, drawn on a 24-unit grid and
// scaled to their size.
enum class SplitGlyphKind { routeFork, shieldOutline, documentOutline, chevronLeft, chevronRight };

class SplitGlyph : public QWidget {
 public:
  SplitGlyph(SplitGlyphKind kind, int size, QColor color, QWidget* parent = nullptr);
  SplitGlyphKind kind() const { return kind_; }
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SplitGlyphKind kind_;
  QColor color_;
};

}  // namespace zorva
