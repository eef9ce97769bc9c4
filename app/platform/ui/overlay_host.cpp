/*
 * Keeps full-size layers above the content of one navigator widget. The host is a child object of
 * the navigator; layers_ records each layer with its tier and hit mode, and restack() raises them
 * in order. Event filters drive the upkeep: new content schedules a restack, a resize of the
 * navigator is copied to the layers, and a changed child refreshes the mask of a click-through
 * layer.
 */
#include "platform/ui/overlay_host.h"

#include <QChildEvent>
#include <QEvent>
#include <QRegion>
#include <QStackedWidget>
#include <QTimer>

#include "components/modal/zorva_dialog.h"

namespace zorva {

OverlayHost::OverlayHost(QWidget* navigator) : QObject(navigator), navigator_(navigator) {
  setObjectName("overlay_host");
  navigator->installEventFilter(this);
  // A page stack raises the page it shows; the layers go back on top.
  if (auto* stack = qobject_cast<QStackedWidget*>(navigator))
    connect(stack, &QStackedWidget::currentChanged, this, [this] { restack(); });
}

OverlayHost* OverlayHost::install(QWidget* navigator) {
  if (!navigator) return nullptr;
  if (auto* host = of(navigator)) return host;
  return new OverlayHost(navigator);
}

OverlayHost* OverlayHost::of(const QWidget* navigator) {
  if (!navigator) return nullptr;
  for (QObject* child : navigator->children())
    if (auto* host = dynamic_cast<OverlayHost*>(child)) return host;
  return nullptr;
}

// Keeps climbing after a match, so the outermost host wins; with none on the way up, one is
// installed on the window.
OverlayHost* OverlayHost::root(const QWidget* context) {
  if (!context) return nullptr;
  OverlayHost* outermost = nullptr;
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* host = of(w)) outermost = host;
  return outermost ? outermost : install(context->window());
}

OverlayHost* OverlayHost::nearest(const QWidget* context) {
  for (const QWidget* w = context; w; w = w->parentWidget())
    if (auto* host = of(w)) return host;
  return root(context);
}

// The pointer goes into layers_ and is good only until the list changes.
OverlayHost::Layer* OverlayHost::find(const QWidget* layer) {
  for (auto& l : layers_)
    if (l.widget == layer) return &l;
  return nullptr;
}

void OverlayHost::insert(QWidget* layer, OverlayLayerOptions options) {
  if (!layer || find(layer)) return;
  layer->setParent(navigator_);
  layer->setGeometry(navigator_->rect());
  layers_.append(Layer{layer, options});
  layer->installEventFilter(this);
  // These children came before the filter was installed, so no ChildAdded will report them.
  for (QObject* child : layer->children())
    if (child->isWidgetType()) child->installEventFilter(this);
  // The entry's pointer is already null when destroyed is emitted, so the entry is found by that
  // and not by address.
  connect(layer, &QObject::destroyed, this, [this](QObject*) {
    layers_.removeIf([](const Layer& l) { return l.widget.isNull(); });
  });
  updateHits(layers_.back());
  layer->show();
  restack();
}

// Only ends the tracking: the layer keeps its parent and is neither hidden nor deleted. Needs a
// non-null layer.
void OverlayHost::detach(QWidget* layer) {
  layers_.removeIf([layer](const Layer& l) { return l.widget == layer || l.widget.isNull(); });
  layer->removeEventFilter(this);
  disconnect(layer, &QObject::destroyed, this, nullptr);
}

// The layer leaves the list at once but is deleted later from the event loop, so a handler running
// inside the layer can call this.
void OverlayHost::remove(QWidget* layer) {
  if (!layer || !find(layer)) return;
  detach(layer);
  layer->hide();
  layer->deleteLater();
}

void OverlayHost::setHits(QWidget* layer, OverlayHits hits) {
  if (auto* l = find(layer)) {
    l->options.hits = hits;
    updateHits(*l);
  }
}

bool OverlayHost::contains(const QWidget* layer) const {
  return const_cast<OverlayHost*>(this)->find(layer) != nullptr;
}

// Bottom to top: the route tier first, then the top tier, each in order of insertion.
QList<QWidget*> OverlayHost::layers() const {
  QList<QWidget*> out;
  for (OverlayTier tier : {OverlayTier::route, OverlayTier::top}) out += layers(tier);
  return out;
}

QList<QWidget*> OverlayHost::layers(OverlayTier tier) const {
  QList<QWidget*> out;
  for (const auto& l : layers_)
    if (l.widget && l.options.tier == tier) out.append(l.widget);
  return out;
}

QWidget* OverlayHost::topRoute() const {
  const QList<QWidget*> routes = layers(OverlayTier::route);
  for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
    // A popped route lingers until its deletion; it is no longer open.
    if (auto* dialog = dynamic_cast<ui::ZorvaDialogRoute*>(*it); dialog && dialog->isPopped()) continue;
    return *it;
  }
  return nullptr;
}

// The result reaches a dialog route only; another kind of route layer is just removed. False means
// no route was open.
bool OverlayHost::popRoute(const QVariant& result) {
  QWidget* top = topRoute();
  if (!top) return false;
  if (auto* dialog = dynamic_cast<ui::ZorvaDialogRoute*>(top))
    dialog->pop(result);
  else
    remove(top);
  return true;
}

void OverlayHost::restack() {
  restackScheduled_ = false;
  // A design-system dialog opened on the navigator directly is a route too.
  for (QObject* child : navigator_->children()) {
    auto* route = dynamic_cast<ui::ZorvaDialogRoute*>(child);
    if (route && !find(route) && !route->isPopped()) insertAdopted(route);
  }
  // The last one raised ends on top: with route A, top layer T and then route B inserted, the
  // order is A, B, T. This runs after the loop above because raise() reorders the navigator's
  // child list.
  for (QWidget* layer : layers()) layer->raise();
}

// Takes in a route that is already a child of the navigator, so it neither reparents nor shows it;
// restack(), its caller, raises it next.
void OverlayHost::insertAdopted(QWidget* layer) {
  layers_.append(Layer{layer, OverlayLayerOptions{}});
  layer->installEventFilter(this);
  connect(layer, &QObject::destroyed, this,
          [this](QObject*) { layers_.removeIf([](const Layer& l) { return l.widget.isNull(); }); });
  layer->setGeometry(navigator_->rect());
}

void OverlayHost::scheduleRestack() {
  if (restackScheduled_) return;
  restackScheduled_ = true;
  // ChildAdded can arrive while the child is still being constructed, when a cast to its real
  // class fails, so the check waits for the event loop.
  QTimer::singleShot(0, this, [this] {
    // A direct restack() in between has cleared the flag, and the queued one is then skipped.
    if (restackScheduled_) restack();
  });
}

void OverlayHost::updateHits(Layer& layer) {
  QWidget* w = layer.widget;
  if (!w) return;
  switch (layer.options.hits) {
    case OverlayHits::all:
      w->clearMask();
      w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      break;
    case OverlayHits::none:
      w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      break;
    case OverlayHits::children: {
      // A mask limits both where the layer is hit and where it paints, so it
      // is exactly the children's area; an empty one would mean no mask.
      QRegion region;
      for (QObject* child : w->children()) {
        auto* cw = qobject_cast<QWidget*>(child);
        // isVisibleTo() ignores whether the layer itself is shown; insert() comes here before
        // show(), when isVisible() would be false for the children.
        if (cw && cw->isVisibleTo(w) && !cw->isWindow()) region += cw->geometry();
      }
      if (region.isEmpty()) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
      } else {
        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        w->setMask(region);
      }
      break;
    }
  }
}

// Only watches: each path returns false, so the event still goes on to its receiver.
bool OverlayHost::eventFilter(QObject* o, QEvent* e) {
  if (o == navigator_) {
    if (e->type() == QEvent::Resize) {
      for (const auto& l : layers_)
        if (l.widget) l.widget->setGeometry(navigator_->rect());
    } else if (e->type() == QEvent::ChildAdded) {
      // New content of the navigator goes below the layers.
      auto* child = static_cast<QChildEvent*>(e)->child();
      if (child->isWidgetType() && !find(static_cast<QWidget*>(child))) scheduleRestack();
    }
    return false;
  }
  if (!o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  if (Layer* l = find(w)) {
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) {
      auto* child = static_cast<QChildEvent*>(e)->child();
      if (e->type() == QEvent::ChildAdded && child->isWidgetType()) child->installEventFilter(this);
      if (l->options.hits == OverlayHits::children) updateHits(*l);
    }
    return false;
  }
  // A child of a click-through layer moved, resized, showed or hid.
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (Layer* l = find(w->parentWidget()); l && l->options.hits == OverlayHits::children) updateHits(*l);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace zorva
