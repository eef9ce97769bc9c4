#pragma once
// The narrow layout's connection sheet over the map. Collapsed it shows its
// pinned part (drag handle, connection header, a 2 px gap); pulled up it shows
// "All servers" and every node. It snaps to the collapsed or the expanded
// size, follows the header's height when it rests collapsed, folds down when
// the connection controller asks, and keeps the map's dim at how far it is
// open. Mouse, touch and wheel move the sheet first; the list scrolls only
// while the sheet is fully expanded.
#include <QEasingCurve>
#include <QPointer>
#include <functional>
#include <list>
#include <optional>
#include <vector>

#include "feature/node/data/models/node_model.h"
#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

class QLabel;

namespace zorva {

class DraggableConnectionHeader;
class Indicator;
class NodeListTile;

struct SheetExtents {
  double min = 0, max = 0;  // fractions of the available height
  bool operator==(const SheetExtents&) const = default;
};
// Collapsed: the pinned part over H; expanded: up to 20 below the top inset,
// within [0, 1]; the collapsed size never above the expanded one.
SheetExtents connectionSheetExtents(double collapsedHeight, double availableHeight, double topInset);

// After a change of the collapsed size from `previousMin`: where the sheet at
// `current` goes, or none when it stays (it was open and is not below `target`).
std::optional<double> correctedSheetSize(double previousMin, double current, double target);

class DraggableBottomSheet : public ConsumerWidget {
 public:
  static constexpr double kTopGap = 20;
  static constexpr double kMinChange = 0.001;
  static constexpr Milliseconds kCollapse{300}, kCorrection{120}, kSnap{200};

  DraggableBottomSheet(ProviderContainer& container, QWidget* parent = nullptr,
                       Clock& clock = Clock::system());
  ~DraggableBottomSheet() override;

  // The page body the sheet lies in: its width and the height offered (H).
  void setBody(int width, double availableHeight);
  double availableHeight() const { return available_; }
  // The status bar's height; desktop windows have none.
  static double topSafeAreaInset() { return 0; }

  double size() const { return size_; }
  double minSize() const { return extents_.min; }
  double maxSize() const { return extents_.max; }
  double collapsedHeight() const { return collapsed_; }
  bool isAttached() const { return attached_; }
  bool isAnimating() const { return animation_.isActive(); }
  int collapseRequestId() const { return collapseRequestId_; }
  int listOffset() const { return offset_; }
  int maxListOffset() const;

  void jumpTo(double fraction);
  void animateTo(double fraction, Milliseconds duration, const QEasingCurve& curve,
                 std::function<void()> done = {});
  // A drag of the pointer by dy pixels (down is positive), and its end.
  void dragBy(double dy);
  void endDrag(double velocityPixelsPerSecond = 0);

  DraggableConnectionHeader* header() const { return header_; }
  QLabel* caption() const { return caption_; }
  const std::vector<NodeListTile*>& tiles() const { return tiles_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  bool event(QEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  double currentMinChildSize() const;
  void syncCollapsedExtentWhenMinSizeChanges(double newMin);
  void collapseToCurrentMinExtent();
  void afterFrame(std::function<void()> work);
  void setSize(double fraction);
  void notifyExtent();
  void setOffset(int offset);
  void place();
  void layoutContent();
  void rebuildTiles(const std::vector<NodeModel>* nodes);
  void pointerDown(QPointF globalPos);
  bool pointerMove(QPointF globalPos, QObject* pressedOn);
  bool pointerUp();
  void tapAt(QPointF localPos);
  void filterChildren(QWidget* root);

  Clock* clock_;
  int bodyWidth_ = 0;
  double available_ = 0;
  double collapsed_ = 0;
  SheetExtents extents_;
  double size_ = 0;
  int offset_ = 0;
  bool attached_ = false;
  std::optional<double> lastMinChildSize_;
  // A correction that came while the sheet was hidden (the language page
  // over Home): the minimum it was measured against and the size then.
  std::optional<std::pair<double, double>> deferredCorrection_;
  int collapseRequestId_ = 0;
  Timer animation_;
  std::function<void()> animationDone_;
  std::list<Timer> frameWork_;

  QWidget* pinned_;
  Indicator* indicator_;
  DraggableConnectionHeader* header_;
  QWidget* viewport_;
  QWidget* body_;
  QLabel* caption_;
  std::vector<NodeListTile*> tiles_;
  std::vector<std::int64_t> shownIds_;
  bool hasList_ = false;

  // The pointer gesture in progress.
  std::optional<QPointF> pressAt_;
  QPointF lastAt_;
  Milliseconds lastTime_{0};
  double velocity_ = 0;
  bool dragging_ = false;
  bool cancellingPress_ = false;
};

}  // namespace zorva
