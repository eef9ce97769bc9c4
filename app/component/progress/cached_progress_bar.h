#pragma once
// The toolkit's progress bar, drawn by the application style as always, but
// kept as a picture per size, value and colours and copied on later paints:
// the style strokes a wide bar's outline and gradient pixel by pixel, about a
// millisecond a paint, and a page built again shows the same bar.
#include <QProgressBar>
#include <optional>

namespace zorva {

class CachedProgressBar : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;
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
