#pragma once
// The overlay of a navigator. Every navigator (the window, each page stack of
// the router) may carry one host; the host keeps full-area layers above the
// navigator's own content: dialog and sheet routes, the toast layer,
// tooltips. Layers of the top tier (toasts, tooltips) stay above every route.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zorva {

enum class OverlayTier {
  route,  // dialogs and sheets, stacked in the order they open
  top,    // above every route: toasts, tooltips
};

// Where a layer takes pointer input.
enum class OverlayHits {
  all,       // the whole area (a barrier)
  children,  // only over its visible child widgets; clicks beside them reach what lies below
  none,      // nowhere
};

struct OverlayLayerOptions {
  OverlayTier tier = OverlayTier::route;
  OverlayHits hits = OverlayHits::all;
};

class OverlayHost : public QObject {
 public:
  // Makes `navigator` a navigator with an overlay; a second call returns the
  // same host. The host lives as long as the navigator.
  static OverlayHost* install(QWidget* navigator);
  // The host installed on exactly this widget, or null.
  static OverlayHost* of(const QWidget* navigator);
  // The outermost host above `context` (the window's); installs one on the
  // context's window when there is none. Null only for a null context.
  static OverlayHost* root(const QWidget* context);
  // The innermost host at or above `context`; the root host when there is none.
  static OverlayHost* nearest(const QWidget* context);

  QWidget* navigator() const { return navigator_; }

  // Adds `layer` as a full-area layer of the navigator (it becomes its
  // child), above the layers of its tier and below any higher tier. A layer
  // leaves the host when it is deleted or passed to remove().
  void insert(QWidget* layer, OverlayLayerOptions options = {});
  // Takes the layer out and deletes it later.
  void remove(QWidget* layer);
  void setHits(QWidget* layer, OverlayHits hits);
  bool contains(const QWidget* layer) const;
  // Bottom to top.
  QList<QWidget*> layers() const;
  QList<QWidget*> layers(OverlayTier tier) const;
  // The topmost route layer, or null.
  QWidget* topRoute() const;
  // Pops the topmost dialog or sheet route with `result`; false when none is
  // open. (A navigator's pop tries this before its own pages.)
  bool popRoute(const QVariant& result = {});

  // Puts the layers back above the navigator's content in tier order, and
  // takes in design-system dialog routes opened on the navigator directly as
  // routes. The host does so itself when a layer or other child is added or
  // the navigator shows another page; a navigator that raises its children on
  // its own calls it after.
  void restack();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  explicit OverlayHost(QWidget* navigator);
  struct Layer {
    QPointer<QWidget> widget;
    OverlayLayerOptions options;
  };
  Layer* find(const QWidget* layer);
  void detach(QWidget* layer);
  void insertAdopted(QWidget* layer);
  void updateHits(Layer& layer);
  void scheduleRestack();
  QWidget* navigator_;
  QList<Layer> layers_;
  bool restackScheduled_ = false;
};

}  // namespace zorva
