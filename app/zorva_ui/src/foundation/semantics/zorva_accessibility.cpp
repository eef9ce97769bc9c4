/*
 * Answers Qt's accessibility queries for widgets that carry a "zorvaRole" property. The factory
 * wraps such a widget in an interface that keeps no copy of role or states: it reads the widget's
 * properties again on each query, so a changed property shows in the next answer. Role, state
 * flags, child queries and the press action all start from the same role string.
 */
#include "foundation/semantics/zorva_accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "foundation/interaction/zorva_activation_region.h"

namespace zorva::ui {

namespace {
QAccessible::Role roleOf(const QString& r) {
  if (r == "button") return QAccessible::Button;
  if (r == "checkbox") return QAccessible::CheckBox;
  if (r == "radio") return QAccessible::RadioButton;
  if (r == "switch") return QAccessible::CheckBox;
  if (r == "image") return QAccessible::Graphic;
  if (r == "text") return QAccessible::StaticText;
  if (r == "group") return QAccessible::Grouping;
  if (r == "hidden") return QAccessible::NoRole;
  return QAccessible::Client;
}

bool isAction(const QString& r) { return r == "button" || r == "checkbox" || r == "radio" || r == "switch"; }

class ZorvaAccessibleControl : public QAccessibleWidget {
 public:
  explicit ZorvaAccessibleControl(QWidget* w) : QAccessibleWidget(w, roleOf(kind(w))) {}

  QAccessible::Role role() const override { return roleOf(kind(widget())); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return widget()->property("zorvaValue").toString();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const QWidget* w = widget();
    QString r = kind(w);
    if (r == "checkbox" || r == "radio" || r == "switch") {
      s.checkable = true;
      s.checked = w->property("zorvaChecked").toBool();
      s.checkStateMixed = w->property("zorvaMixed").toBool();
    }
    // The presence of the property, not its value, makes the node selectable: set to false it
    // reads as selectable but not selected, unset as neither. "zorvaExpanded" works the same way.
    if (w->property("zorvaSelected").isValid()) {
      s.selectable = true;
      s.selected = w->property("zorvaSelected").toBool();
    }
    if (w->property("zorvaExpanded").isValid()) {
      s.expandable = true;
      s.expanded = w->property("zorvaExpanded").toBool();
      s.collapsed = !s.expanded;
    }
    // An action that takes no focus is not usable.
    if (isAction(r) && w->focusPolicy() == Qt::NoFocus) s.disabled = true;
    if (r == "hidden") s.invisible = true;
    return s;
  }

  // The three child overrides must agree: once the subtree is excluded the count is 0, a child is
  // null and an index is -1.
  int childCount() const override { return excludesChildren() ? 0 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    return excludesChildren() ? nullptr : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return excludesChildren() ? -1 : QAccessibleWidget::indexOfChild(child);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (isAction(kind(widget())) && !state().disabled) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      if (state().disabled) return;
      // Direct children only, so a region inside a nested control is left alone, and the first one
      // found is the one that runs. Without a region the press does nothing.
      for (auto* region : widget()->findChildren<ZorvaActivationRegion*>(Qt::FindDirectChildrenOnly)) {
        region->activate();
        return;
      }
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  static QString kind(const QWidget* w) { return w->property("zorvaRole").toString(); }
  bool excludesChildren() const {
    return widget()->property("zorvaExcludeChildren").toBool() || kind(widget()) == "hidden";
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  // Null for other objects lets Qt try its remaining factories. Qt keeps the interface it makes
  // for an object, so the role has to be set before the first query.
  if (w && w->property("zorvaRole").isValid()) return new ZorvaAccessibleControl(w);
  return nullptr;
}
}  // namespace

void installZorvaAccessibility() {
  // The static initialiser runs once, so repeated calls add no second factory.
  static bool done = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)done;
}

}  // namespace zorva::ui
