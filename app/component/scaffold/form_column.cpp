/*
 * Computes a centred column for desktop-width windows and gives a form that rectangle on each
 * resize. The window's size class decides whether to centre, while the area passed in limits the
 * width.
 */
#include "component/scaffold/form_column.h"

#include <QResizeEvent>
#include <algorithm>

#include "core/responsive/window_size_class.h"

namespace zorva {

QRect formColumnRect(const QWidget* context, const QRect& area, int sideMargins) {
  if (!QeltWindowSizeClass::fromContext(context).isDesktopWidth()) return area;
  // With an area 1200 wide and margins of 20, w is 354 + 40 = 394 and the left offset is 403.
  const int w = std::min(area.width(), kFormColumnWidth + 2 * sideMargins);
  return QRect(area.left() + (area.width() - w) / 2, area.top(), w, area.height());
}

FormColumn::FormColumn(QWidget* form, int sideMargins, QWidget* parent)
    : QWidget(parent), form_(form), sideMargins_(sideMargins) {
  setObjectName("form_column");
  form_->setParent(this);
}

QSize FormColumn::sizeHint() const { return form_->sizeHint(); }
QSize FormColumn::minimumSizeHint() const { return form_->minimumSizeHint(); }

void FormColumn::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  form_->setGeometry(formColumnRect(this, rect(), sideMargins_));
}

}  // namespace zorva
