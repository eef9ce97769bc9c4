#pragma once
// The toolkit's scroll bar, drawn by the application style as always, but
// kept as a picture per size, position and colours while the pointer is away
// from it: the style fills the groove and handle with gradients line by
// line, about half a millisecond a paint, and a list opened again shows the
// same bar.
#include <QScrollBar>
#include <optional>

namespace zorva {

class CachedScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;
  // The opaque colour the bar lies on. The picture is drawn over it, so that
  // the bar's edges blend as they do on the screen; without one the bar is
  // painted as the toolkit paints it.
  void setBackdrop(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::optional<QColor> backdrop_;
};

}  // namespace zorva
