#include "feature/ticket/presentation/chat/chat_message_list.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace zorva {

ChatMessageList::ChatMessageList(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("chat_message_list"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(24);
  viewport()->setAutoFillBackground(false);
  animation_.setDuration(300);
  animation_.setEasingCurve(QEasingCurve::OutCubic);
  laterTimer_.setSingleShot(true);
  laterTimer_.setInterval(16);
  connect(&laterTimer_, &QTimer::timeout, this, [this] { buildLater(); });
  connect(&animation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
}

void ChatMessageList::setItems(int count, Builder builder, Key key) {
  dropBuilt();
  count_ = count;
  builder_ = std::move(builder);
  key_ = std::move(key);
  heights_.assign(std::size_t(count_), kEstimatedHeight);
  for (int i = 0; i < count_ && !knownHeights_.isEmpty(); ++i) {
    const auto it = knownHeights_.constFind(key_(i));
    if (it != knownHeights_.constEnd()) heights_[std::size_t(i)] = *it;
  }
  relayout();
}

void ChatMessageList::setBottomPadding(int padding) {
  bottomPadding_ = padding;
  relayout();
}

QWidget* ChatMessageList::item(int index) const {
  const auto it = built_.find(index);
  return it == built_.end() ? nullptr : it->second;
}

int ChatMessageList::contentHeight() const {
  int total = bottomPadding_;
  for (int h : heights_) total += h;
  return total;
}

int ChatMessageList::cacheExtent() const {
  const QWidget* w = window();
  return 2 * (w ? w->height() : viewport()->height());
}

int ChatMessageList::measure(QWidget* w, int width) const {
  // Asked of the layout directly: activating it here would lay the item out
  // once more at its unplaced size, only to be laid out again when placed.
  if (QLayout* l = w->layout()) {
    if (l->hasHeightForWidth()) return l->totalHeightForWidth(width);
    return l->totalSizeHint().height();
  }
  return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

void ChatMessageList::dropBuilt() {
  for (auto& [i, w] : built_) {
    w->hide();
    w->deleteLater();
  }
  built_.clear();
}

void ChatMessageList::updateRange() {
  const int viewHeight = viewport()->height();
  verticalScrollBar()->setPageStep(viewHeight);
  verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewHeight));
  // The bar takes its place now rather than after the event loop's turn, so
  // that no item is built at a width the viewport is about to lose.
  const bool needed = verticalScrollBar()->maximum() > 0;
  if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
      verticalScrollBar()->isVisibleTo(this) != needed) {
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
  }
}

void ChatMessageList::buildNear(int width) {
  const int viewHeight = viewport()->height();
  const int extent = cacheExtent();
  for (int pass = 0; pass < 4; ++pass) {
    const int top = verticalScrollBar()->value();
    const int from = top - extent, to = top + viewHeight + extent;
    bool changed = false;
    deferred_ = false;
    int y = 0;
    std::map<int, QWidget*> keep;
    for (int i = 0; i < count_; ++i) {
      const int h = heights_[std::size_t(i)];
      const bool near = y + h >= from && y <= to;
      auto it = built_.find(i);
      if (near) {
        QWidget* w = it != built_.end() ? it->second : nullptr;
        if (!w && y > top + viewHeight) {
          // Below the visible part nothing moves when it is built: it waits
          // for the turns after this frame, a few items each.
          if (laterBudget_ <= 0) {
            deferred_ = true;
            y += h;
            continue;
          }
          --laterBudget_;
        }
        if (!w) {
          w = builder_(i, width);
          w->setParent(viewport());
          const int measured = std::max(1, measure(w, width));
          knownHeights_.insert(key_(i), measured);
          if (measured != h) {
            heights_[std::size_t(i)] = measured;
            changed = true;
          }
        }
        keep.emplace(i, w);
      } else if (it != built_.end()) {
        it->second->hide();
        it->second->deleteLater();
      }
      y += heights_[std::size_t(i)];
    }
    built_ = std::move(keep);
    verticalScrollBar()->setPageStep(viewHeight);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewHeight));
    if (!changed) break;
  }
}

void ChatMessageList::relayout() {
  // Hidden, the width is not the one it will be shown at: building now
  // would only build every item again once it is shown.
  if (laying_ || !isVisible()) return;
  laying_ = true;
  updateRange();
  // Measured heights may still make the bar come or go, and with it the width.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int width = viewport()->width();
    if (width != lastWidth_) {
      // Heights depend on the width: measure again as items get built.
      if (lastWidth_ >= 0) knownHeights_.clear();
      lastWidth_ = width;
      dropBuilt();
    }
    buildNear(width);
    updateRange();
    if (viewport()->width() == width) break;
  }
  const int width = viewport()->width();
  const int top = verticalScrollBar()->value();
  int y = 0;
  for (int i = 0; i < count_; ++i) {
    const int h = heights_[std::size_t(i)];
    if (auto it = built_.find(i); it != built_.end()) {
      it->second->setGeometry(0, y - top, width, h);
      if (!it->second->isVisible()) it->second->show();
    }
    y += h;
  }
  laying_ = false;
  // After the frame: the next paint of the view starts the next batch; the
  // timer covers a layout that changed nothing on screen.
  if (deferred_ && !laterTimer_.isActive()) laterTimer_.start();
}

void ChatMessageList::buildLater() {
  laterTimer_.stop();
  if (laterScheduled_) return;
  laterScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    laterScheduled_ = false;
    laterBudget_ = kLaterBatch;
    relayout();
    laterBudget_ = 0;
  });
}

void ChatMessageList::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  relayout();
}

void ChatMessageList::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  relayout();
}

void ChatMessageList::scrollContentsBy(int, int) { relayout(); }

bool ChatMessageList::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::Paint && deferred_) {
    const bool done = QAbstractScrollArea::viewportEvent(e);
    buildLater();
    return done;
  }
  if (e->type() == QEvent::LayoutRequest) relayout();
  return QAbstractScrollArea::viewportEvent(e);
}

void ChatMessageList::scrollToEnd() {
  animation_.stop();
  animation_.setStartValue(verticalScrollBar()->value());
  animation_.setEndValue(verticalScrollBar()->maximum());
  animation_.start();
}

}  // namespace zorva
