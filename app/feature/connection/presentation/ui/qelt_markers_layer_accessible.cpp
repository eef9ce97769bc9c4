/*
 * Exposes the painted markers of a QeltMarkersLayer to assistive technology as virtual button
 * children. The factory gives the layer a MarkersLayerAccessible, which creates one
 * MarkerAccessible per marker on demand and keeps its id in the layer's accessibleIds_. The
 * children store no marker data: they ask the layer by index on each query, so the answers follow
 * its present state. Marker children take the first indices and real child widgets follow. Events
 * raised by the layer use the same numbering, and dropAccessibleChildren discards the registered
 * children.
 */
#include "feature/connection/presentation/ui/qelt_markers_layer_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "feature/connection/presentation/ui/qelt_markers_layer.h"

namespace zorva {

// Stands for a marker that has no QObject of its own, so object() is null and identity rests on
// the layer and the index alone.
class MarkerAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MarkerAccessible(QeltMarkersLayer* layer, int index) : layer_(layer), index_(index) {}

  // Fails once the layer is destroyed or the marker list has shrunk: with 3 markers left, an
  // interface for index 3 is invalid. The methods that read marker data check this first.
  bool isValid() const override { return layer_ && index_ < layer_->markerCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return layer_ ? layer_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return layer_ ? QAccessible::queryAccessibleInterface(layer_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return layer_->markerName(index_);
    if (t == QAccessible::Description) return layer_->markerKey(index_);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = layer_->markerButtonRect(index_).toAlignedRect();
    // Only the corner needs mapping, because going from layer to screen coordinates moves the
    // rectangle without changing its size.
    return QRect(layer_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    // The layer can remember a focused marker while keyboard focus is elsewhere, so both
    // conditions must hold.
    s.focused = layer_->hasFocus() && layer_->focusedMarker() == index_;
    s.invisible = !layer_->isMarkerShown(index_);
    s.offscreen = s.invisible;
    const MarkerLook look = layer_->markerLook(index_);
    s.pressed = look.interaction == MarkerInteraction::pressed;
    s.hotTracked = look.interaction == MarkerInteraction::hovered;
    // The marker of the group that holds the connected node.
    s.selectable = true;
    s.selected = look.selected;
    return s;
  }
  // The cast matters: with two base classes the action part sits at its own address, and a void*
  // from plain this would point at the wrong base.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    if (name == pressAction()) {
      layer_->throttledTap(index_);
    } else if (name == setFocusAction()) {
      // The layer takes keyboard focus before the marker is marked, since state() reports a marker
      // as focused only when both are set.
      layer_->setFocus(Qt::OtherFocusReason);
      layer_->setFocused(index_, true);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int index() const { return index_; }

 private:
  // Becomes null when the layer is destroyed, which lets an interface still held by a client
  // answer as invalid.
  QPointer<QeltMarkersLayer> layer_;
  int index_;
};

class MarkersLayerAccessible : public QAccessibleWidget {
 public:
  explicit MarkersLayerAccessible(QeltMarkersLayer* layer)
      : QAccessibleWidget(layer, QAccessible::Grouping) {}

  QeltMarkersLayer* layer() const { return static_cast<QeltMarkersLayer*>(widget()); }

  int childCount() const override { return layer()->markerCount() + QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    const int n = layer()->markerCount();
    if (index < 0) return nullptr;
    // Indices past the markers belong to child widgets: with 5 markers, index 6 is widget child 1.
    if (index >= n) return QAccessibleWidget::child(index - n);
    auto& ids = layer()->accessibleIds_;
    // New slots start at 0, which means not registered yet. The list is not shortened here.
    if (static_cast<int>(ids.size()) < n) ids.resize(n, 0);
    // Registration hands the object to Qt's accessibility cache, so repeated calls for one index
    // return the same interface instead of a new one.
    if (!ids[index])
      ids[index] = QAccessible::registerAccessibleInterface(new MarkerAccessible(layer(), index));
    return QAccessible::accessibleInterface(ids[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (auto* marker = dynamic_cast<const MarkerAccessible*>(child))
      return marker->isValid() ? marker->index() : -1;
    const int i = QAccessibleWidget::indexOfChild(child);
    // A failed lookup must stay -1; adding the marker count to it would name an unrelated child.
    return i < 0 ? -1 : i + layer()->markerCount();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Accessibility passes screen coordinates, while the layer's hit test works in its own.
    const int hit = layer()->markerAtPoint(layer()->mapFromGlobal(QPoint(x, y)));
    return hit >= 0 ? child(hit) : QAccessibleWidget::childAt(x, y);
  }
  QAccessibleInterface* focusChild() const override {
    const int f = layer()->focusedMarker();
    return layer()->hasFocus() && f >= 0 ? child(f) : QAccessibleWidget::focusChild();
  }
};

// Deletes the cached interfaces and forgets their ids, so the next child() call registers fresh
// ones. Slots still at 0 never had an interface.
void QeltMarkersLayer::dropAccessibleChildren() {
  for (unsigned id : accessibleIds_)
    if (id) QAccessible::deleteAccessibleInterface(id);
  accessibleIds_.clear();
}

void QeltMarkersLayer::notifyAccessible(int index, int event) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent ev(this, static_cast<QAccessible::Event>(event));
  // The marker index serves directly as the child index because markers come before the widget
  // children.
  ev.setChild(index);
  QAccessible::updateAccessibility(&ev);
}

namespace {
QAccessibleInterface* markersLayerFactory(const QString&, QObject* object) {
  // A null result tells Qt that this factory doesn't handle the object.
  if (auto* layer = dynamic_cast<QeltMarkersLayer*>(object)) return new MarkersLayerAccessible(layer);
  return nullptr;
}
}  // namespace

void installMarkersLayerAccessibility() {
  static const bool done = [] {
    QAccessible::installFactory(markersLayerFactory);
    return true;
  }();
  (void)done;
}

}  // namespace zorva
