/*
 * Keeps a list of toast cards, oldest first, and derives their geometry and opacity from a
 * progress value per item. show() builds and appends a card, animates it in and sends off the
 * oldest beyond the limit. dismiss() marks an item as leaving, animates it out and lets a timer
 * call removeNow(), which deletes the card and closes the gap. Timers and animation callbacks hold
 * an item's id rather than a pointer and look it up again, so one that arrives after the item has
 * gone finds nothing and does no harm.
 */
#include "platform/ui/toast_layer.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <algorithm>

#include "foundation/theme/zorva_theme.h"
#include "platform/ui/overlay_host.h"

namespace zorva {
namespace {

// The QPointer turns null when the layer is destroyed, so current() does not return a dangling
// pointer.
QPointer<ToastLayer>& currentLayer() {
  static QPointer<ToastLayer> layer;
  return layer;
}

}  // namespace

struct ToastLayer::Item {
  ToastItemHandle handle;
  ToastCardBuilder builder;
  // Becomes null if the card is deleted from elsewhere; item() then treats the entry as gone.
  QPointer<QWidget> card;
  QGraphicsOpacityEffect* fade = nullptr;
  QVariantAnimation* motion = nullptr;
  double shown = 0;  // 0 out of sight .. 1 in place
  bool leaving = false;
  Timer closeTimer;
  Timer removeTimer;
};

ToastLayer* ToastLayer::install(QWidget* navigator, Clock& clock) {
  auto* layer = new ToastLayer(clock);
  // In the outermost overlay, where root dialogs open too, so toasts top them.
  OverlayHost* host = nullptr;
  // Walks up to the top without stopping at the first hit, so the last host found is the
  // outermost.
  for (QWidget* w = navigator; w; w = w->parentWidget())
    if (OverlayHost* h = OverlayHost::of(w)) host = h;
  if (!host) host = OverlayHost::install(navigator);
  host->insert(layer, {OverlayTier::top, OverlayHits::children});
  currentLayer() = layer;
  return layer;
}

ToastLayer* ToastLayer::current() { return currentLayer().data(); }

ToastLayer::ToastLayer(Clock& clock, QWidget* parent) : QWidget(parent), clock_(&clock) {
  setObjectName("toast_layer");
  setAttribute(Qt::WA_NoSystemBackground);
}

ToastLayer::~ToastLayer() = default;

// Skips entries whose card no longer exists, even while they are still in the list.
ToastLayer::Item* ToastLayer::item(qint64 id) const {
  for (const auto& i : items_)
    if (i->handle.id == id && i->card) return i.get();
  return nullptr;
}

ToastItemHandle ToastLayer::show(const ToastCardBuilder& builder, Qt::Alignment alignment,
                                 std::optional<Milliseconds> autoClose) {
  // Runs before the layer changes anything, so a builder that throws leaves the list as it was.
  QWidget* card = builder(this);
  auto it = std::make_unique<Item>();
  it->handle = {nextId_++, alignment, autoClose};
  it->builder = builder;
  it->card = card;
  card->setParent(this);
  it->fade = new QGraphicsOpacityEffect(card);
  card->setGraphicsEffect(it->fade);
  const qint64 id = it->handle.id;
  if (autoClose) it->closeTimer = clock_->startTimer(*autoClose, [this, id] { dismiss(id, true); });
  items_.push_back(std::move(it));
  // Items live on the heap, so this reference survives the vector growing.
  Item& added = *items_.back();
  card->show();
  animate(added, 1.0);
  // More than ten: the oldest go first.
  int staying = 0;
  for (const auto& i : items_) staying += (i->card && !i->leaving) ? 1 : 0;
  // An animated dismiss marks the item but leaves items_ intact, so iterating on is valid. With
  // eleven staying, the oldest goes and the loop ends; leaving cards do not count, so more than
  // ten can be on screen briefly.
  for (auto& i : items_) {
    if (staying <= kMaxItems) break;
    if (i->card && !i->leaving) {
      dismiss(i->handle.id, true);
      --staying;
    }
  }
  relayout();
  if (observer_) observer_(card);
  QAccessibleEvent announce(card, QAccessible::Alert);
  QAccessible::updateAccessibility(&announce);
  return added.handle;
}

void ToastLayer::schedule(Milliseconds delay, std::function<void()> fire) {
  const qint64 key = nextScheduled_++;
  scheduled_[key] = clock_->startTimer(delay, [this, key, fire = std::move(fire)] {
    // Erasing the entry destroys the timer and possibly this lambda with its captures, so the
    // callback is copied to the stack first.
    auto run = fire;
    scheduled_.erase(key);  // clocks allow a timer to end in its own call
    run();
  });
}

QWidget* ToastLayer::find(qint64 id) const {
  const Item* i = item(id);
  return i ? i->card.data() : nullptr;
}

bool ToastLayer::isLeaving(qint64 id) const {
  const Item* i = item(id);
  return i && i->leaving;
}

void ToastLayer::dismiss(qint64 id, bool animate) {
  Item* i = item(id);
  if (!i) return;
  // An immediate dismissal also cuts short an exit already under way.
  if (!animate) {
    removeNow(id);
    return;
  }
  // A repeated call must not restart the exit or push back its removal.
  if (i->leaving) return;
  i->leaving = true;
  i->closeTimer.cancel();
  this->animate(*i, 0.0);
  i->removeTimer = clock_->startTimer(kAnimation, [this, id] { removeNow(id); });
}

void ToastLayer::removeNow(qint64 id) {
  // Searches the list directly rather than through item(), so an entry whose card was deleted
  // elsewhere is dropped too.
  auto it = std::find_if(items_.begin(), items_.end(), [id](const auto& i) { return i->handle.id == id; });
  if (it == items_.end()) return;
  // Taken out of the list before the card is deleted, so lookups during its destruction miss it.
  // It also keeps the item alive to the end of this call, which may come from the item's own
  // removeTimer.
  std::unique_ptr<Item> gone = std::move(*it);
  items_.erase(it);
  if (gone->motion) gone->motion->stop();
  delete gone->card.data();
  relayout();
}

void ToastLayer::rebuild(qint64 id) {
  Item* i = item(id);
  if (!i) return;
  QWidget* card = nullptr;
  try {
    card = i->builder(this);
  } catch (...) {
    return;  // the card on screen stays; a toast never fails its caller
  }
  card->setParent(this);
  i->fade = new QGraphicsOpacityEffect(card);
  // The new card takes over the opacity the old one had reached instead of flashing in at full
  // strength.
  i->fade->setOpacity(i->shown);
  card->setGraphicsEffect(i->fade);
  delete i->card.data();
  i->card = card;
  card->show();
  relayout();
}

QList<QWidget*> ToastLayer::cards() const {
  QList<QWidget*> out;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if ((*it)->card && !(*it)->leaving) out.append((*it)->card);
  return out;
}

void ToastLayer::animate(Item& item, double to) {
  if (ui::ZorvaThemeHost::instance().disableAnimations()) {
    item.shown = to;
    if (item.fade) item.fade->setOpacity(to);
    return;
  }
  if (!item.motion) {
    item.motion = new QVariantAnimation(item.card);
    item.motion->setDuration(static_cast<int>(kAnimation.count()));
    item.motion->setEasingCurve(QEasingCurve::OutCubic);
    const qint64 id = item.handle.id;
    connect(item.motion, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& v) {
      if (Item* i = this->item(id)) {
        i->shown = v.toDouble();
        if (i->fade) i->fade->setOpacity(i->shown);
        relayout();
      }
    });
  }
  item.motion->stop();
  // Starts from the present progress: a card dismissed at 0.4 fades from 0.4 to 0 without jumping
  // to full opacity.
  item.motion->setStartValue(item.shown);
  item.motion->setEndValue(to);
  item.motion->start();
}

void ToastLayer::relayout() {
  // One column per alignment; the newest item nearest the edge.
  struct Cursor {
    Qt::Alignment alignment;
    double offset;
  };
  std::vector<Cursor> cursors;
  // Newest first, so the latest card takes the slot at the edge and pushes older ones inwards.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    Item& i = **it;
    if (!i.card) continue;
    const Qt::Alignment a = i.handle.alignment;
    auto c = std::find_if(cursors.begin(), cursors.end(), [a](const Cursor& x) { return x.alignment == a; });
    // The offset counts from the column's own edge, so the same margin serves top and bottom.
    if (c == cursors.end()) c = cursors.insert(cursors.end(), Cursor{a, double(kTopMargin)});
    const int w = std::min(kColumnWidth, width());
    const int h = std::max(i.card->hasHeightForWidth() ? i.card->heightForWidth(w) : i.card->sizeHint().height(),
                           i.card->minimumHeight());
    int x = (width() - w) / 2;
    if (a & Qt::AlignLeft) x = 0;
    if (a & Qt::AlignRight) x = width() - w;
    // Entering and leaving cards slide a little and make room gradually.
    const double slide = (1.0 - i.shown) * h * 0.5;
    int y;
    if (a & Qt::AlignBottom)
      y = static_cast<int>(height() - c->offset - h + slide);
    else
      y = static_cast<int>(c->offset - slide);
    i.card->setGeometry(x, y, w, h);
    // A card that has left takes no clicks while it waits for removal.
    i.card->setVisible(!(i.leaving && i.shown <= 0.001));
    // Space grows with progress: under a new top card 50 high the next one starts at 12 + 58 = 70,
    // but at 41 while the new card is half shown.
    c->offset += (h + kGap) * i.shown;
  }
}

void ToastLayer::resizeEvent(QResizeEvent*) { relayout(); }

}  // namespace zorva
