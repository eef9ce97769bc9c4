#pragma once
// The chat's message list, built lazily: only items within two window
// heights of the visible part exist as widgets; the rest are known by their
// measured (or estimated) heights. The visible items are built at once, those
// below them a few per batch after each frame, nothing while the list is
// hidden. Top to bottom, never reversed, and it
// moves only when scrolled or asked to scroll to its end.
#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <functional>
#include <map>
#include <vector>

namespace zorva {

class ChatMessageList : public QAbstractScrollArea {
 public:
  using Builder = std::function<QWidget*(int index, int width)>;
  using Key = std::function<QString(int index)>;
  static constexpr int kEstimatedHeight = 96;
  // Items below the visible part built per event-loop turn.
  static constexpr int kLaterBatch = 4;

  explicit ChatMessageList(QWidget* parent = nullptr);

  // Replaces every item; built widgets are made again, heights are kept by key.
  void setItems(int count, Builder builder, Key key);
  void setBottomPadding(int padding);
  int count() const { return count_; }
  // Built widgets by index.
  const std::map<int, QWidget*>& built() const { return built_; }
  QWidget* item(int index) const;
  int contentHeight() const;
  // Animated to the end in 300 ms, easing out.
  void scrollToEnd();
  bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* e) override;

 private:
  void relayout();
  void dropBuilt();
  // Builds the items near the visible part at this width, measuring each.
  void buildNear(int width);
  void updateRange();
  // One batch of the items below the view, on the next turn.
  void buildLater();
  int measure(QWidget* w, int width) const;
  int cacheExtent() const;

  int count_ = 0;
  Builder builder_;
  Key key_;
  std::vector<int> heights_;
  QHash<QString, int> knownHeights_;
  std::map<int, QWidget*> built_;
  int bottomPadding_ = 0;
  int lastWidth_ = -1;
  bool laying_ = false;
  int laterBudget_ = 0;
  bool deferred_ = false;
  bool laterScheduled_ = false;
  QTimer laterTimer_;
  QVariantAnimation animation_;
};

}  // namespace zorva
