#include "foundation/semantics/zorva_accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace zorva::ui {

namespace {
QAccessible::Role roleOf(const QString& r) {
  if (r == "button") return QAccessible::Button;
  if (r == "checkbox") return QAccessible::CheckBox;
  if (r == "radio") return QAccessible::RadioButton;
  if (r == "switch") return QAccessible::CheckBox;
  if (r == "image") return QAccessible::Graphic;
  return QAccessible::Client;
}

class ZorvaAccessibleControl : public QAccessibleWidget {
 public:
  explicit ZorvaAccessibleControl(QWidget* w)
      : QAccessibleWidget(w, roleOf(w->property("zorvaRole").toString())) {}

  QAccessible::Role role() const override { return roleOf(widget()->property("zorvaRole").toString()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QWidget* w = widget();
    QString r = w->property("zorvaRole").toString();
    if (r == "checkbox" || r == "radio" || r == "switch") {
      s.checkable = true;
      s.checked = w->property("zorvaChecked").toBool();
      s.checkStateMixed = w->property("zorvaMixed").toBool();
    }
    if (w->property("zorvaSelected").isValid()) {
      s.selectable = true;
      s.selected = w->property("zorvaSelected").toBool();
    }
    if (w->property("zorvaExpanded").isValid()) {
      s.expandable = true;
      s.expanded = w->property("zorvaExpanded").toBool();
      s.collapsed = !s.expanded;
    }
    // A control that takes no focus is not usable.
    if (w->focusPolicy() == Qt::NoFocus && r != "image") s.disabled = true;
    return s;
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (w && w->property("zorvaRole").isValid()) return new ZorvaAccessibleControl(w);
  return nullptr;
}
}  // namespace

void installZorvaAccessibility() {
  static bool done = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)done;
}

}  // namespace zorva::ui
