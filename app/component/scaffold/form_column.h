#pragma once
// Pages with one form for every width (invite code, welcome, first run): in a
// window of the desktop size class the form keeps to a centred column as wide
// as the desktop sign-up column instead of stretching its fields and buttons
// across the window; narrower windows give it the whole width.
#include <QRect>
#include <QWidget>

namespace zorva {

// The desktop sign-up column's width.
inline constexpr int kFormColumnWidth = 354;

// `area` itself below desktop width, else its centred column of the form
// width plus `sideMargins` on each side (the form's own margins).
QRect formColumnRect(const QWidget* context, const QRect& area, int sideMargins = 0);

// Holds one form view and places it in the column of its own area; a form
// with side margins of its own gets them beside the column, so that its
// fields and buttons are as wide as the sign-up page's.
class FormColumn : public QWidget {
 public:
  explicit FormColumn(QWidget* form, int sideMargins = 0, QWidget* parent = nullptr);
  QWidget* form() const { return form_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* form_;
  int sideMargins_;
};

}  // namespace zorva
