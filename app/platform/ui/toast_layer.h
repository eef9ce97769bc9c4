#pragma once
// The toast layer: short messages above every route of the navigator it is
// installed on. Items are cards stacked at an alignment; top-centre items
// stand in one column 400 wide, 12 below the top edge, the newest on top, at
// most 10 at a time (the oldest leave first). Items enter and leave with a
// 600 ms animation. Clicks beside the cards reach the screen below. Timers
// (auto-close, removal after the exit animation) run on the given clock.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "platform/time/clock.h"

namespace zorva {

// Builds a card; `context` is the layer, where the card reads its theme.
using ToastCardBuilder = std::function<QWidget*(QWidget* context)>;

// What show() hands back. A detached handle (id 0) stands for an item that
// was never shown; lookups never find it.
struct ToastItemHandle {
  qint64 id = 0;
  Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter;
  std::optional<Milliseconds> autoClose;
  bool detached() const { return id == 0; }
};

class ToastLayer : public QWidget {
 public:
  static constexpr int kColumnWidth = 400;
  static constexpr int kTopMargin = 12;
  static constexpr int kGap = 8;
  static constexpr int kMaxItems = 10;
  static constexpr Milliseconds kAnimation{600};

  // Installs the layer over `navigator` (the router's root navigator) as a
  // top layer of its overlay, or of an overlay above it when there is one,
  // and makes it the current one.
  static ToastLayer* install(QWidget* navigator, Clock& clock);
  // The layer installed last that still exists, or null.
  static ToastLayer* current();

  ToastLayer(Clock& clock, QWidget* parent = nullptr);
  ~ToastLayer() override;

  Clock& clock() const { return *clock_; }

  // Inserts a card; with `autoClose` it leaves by itself (animated) after that
  // long. Throws when the builder does.
  ToastItemHandle show(const ToastCardBuilder& builder, Qt::Alignment alignment,
                       std::optional<Milliseconds> autoClose);
  // The card of an item, or null once it is gone (a leaving item is still
  // there until its exit animation ends).
  QWidget* find(qint64 id) const;
  bool isLeaving(qint64 id) const;
  // Takes an item away: with its exit animation, or at once.
  void dismiss(qint64 id, bool animate = true);
  // Builds the item's card again from its builder, in place.
  void rebuild(qint64 id);
  // Cards of the items that are not leaving, top to bottom.
  QList<QWidget*> cards() const;
  // Runs `fire` once after `delay` on the layer's clock, unless the layer is
  // gone by then.
  void schedule(Milliseconds delay, std::function<void()> fire);
  int scheduled() const { return static_cast<int>(scheduled_.size()); }

  // Called for every card inserted (announcements, recording in tests).
  void setInsertObserver(std::function<void(QWidget* card)> observer) { observer_ = std::move(observer); }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Item;
  Item* item(qint64 id) const;
  void relayout();
  void animate(Item& item, double to);
  void removeNow(qint64 id);
  Clock* clock_;
  std::vector<std::unique_ptr<Item>> items_;  // oldest first
  std::map<qint64, Timer> scheduled_;
  qint64 nextScheduled_ = 1;
  qint64 nextId_ = 1;
  std::function<void(QWidget*)> observer_;
};

}  // namespace zorva
