#pragma once
// The pill behind the desktop composer's controls, with its drop shadow. The
// shadow is the toolkit's own drop shadow, blurred once per size, colours and
// pixel ratio and then only drawn again: blurring it anew on every paint of
// the list beneath cost a third of each scroll frame. The controls lie in a
// widget of their own above it, so their repaints leave the shadow alone.
#include <QWidget>

namespace zorva {

class ComposerBackdrop : public QWidget {
 public:
  explicit ComposerBackdrop(QWidget* parent = nullptr);

  // Times the shadow was blurred (tests).
  int blurCount() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zorva
