#include "components/modal/zorva_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPromise>
#include <algorithm>
#include <stdexcept>

#include "components/common/zorva_round_action.h"
#include "components/modal/zorva_modal.h"

namespace zorva::ui {

struct ZorvaDialogRoute::State {
  QPromise<QVariant> promise;
  QFuture<QVariant> future;
  bool done = false;
  // Where focus was before the route took it; it goes back there on pop.
  QPointer<QWidget> previousFocus;
};

ZorvaDialogRoute::ZorvaDialogRoute(QWidget* window, QColor barrierColor, bool barrierDismissible)
    : QWidget(window),
      window_(window),
      barrier_(barrierColor),
      dismissible_(barrierDismissible),
      state_(std::make_unique<State>()) {
  setObjectName("zorva_dialog.route");
  setFocusPolicy(Qt::StrongFocus);
  state_->previousFocus = QApplication::focusWidget();
  state_->future = state_->promise.future();
  state_->promise.start();
  window->installEventFilter(this);
  setGeometry(window->rect());
  raise();
  show();
}

ZorvaDialogRoute::~ZorvaDialogRoute() {
  if (!state_->done) {
    state_->promise.addResult(QVariant());
    state_->promise.finish();
  }
}

void ZorvaDialogRoute::setModal(ZorvaModal* modal) {
  modal_ = modal;
  setContent(modal);
}

void ZorvaDialogRoute::setContent(QWidget* content) {
  content_ = content;
  content->setParent(this);
  content->show();
  place();
  // Content that grows or shrinks resizes; keep it placed.
  content->installEventFilter(this);
  focusFirst();
}

void ZorvaDialogRoute::focusFirst() {
  // Focus starts inside the dialog; the route itself takes it when nothing
  // inside can, so Escape and Tab still reach it.
  QWidget* first = content_;
  for (int guard = 0; first && guard < 10000; ++guard) {
    if ((first->focusPolicy() & Qt::TabFocus) && first->isEnabled() && first->isVisibleTo(this)) break;
    first = first->nextInFocusChain();
    if (first == content_) first = nullptr;
  }
  // Opening is no keyboard step: the focus outline waits for the first Tab.
  if (first && content_ && (first == content_ || content_->isAncestorOf(first)))
    first->setFocus(Qt::PopupFocusReason);
  else
    setFocus(Qt::OtherFocusReason);
}

void ZorvaDialogRoute::setBarrierColor(QColor c) {
  barrier_ = c;
  update();
}

void ZorvaDialogRoute::setInset(int inset) {
  inset_ = std::max(0, inset);
  place();
}

bool ZorvaDialogRoute::barrierTap() {
  if (!dismissible_ || state_->done) return false;
  pop();
  return true;
}

bool ZorvaDialogRoute::isPopped() const { return state_->done; }

void ZorvaDialogRoute::pop(QVariant result) {
  if (state_->done || closingBlocked_) return;
  state_->done = true;
  const bool hadFocus = isAncestorOf(QApplication::focusWidget()) || hasFocus();
  hide();
  if (hadFocus && state_->previousFocus && state_->previousFocus->isVisible())
    state_->previousFocus->setFocus(Qt::OtherFocusReason);
  deleteLater();
  // Last: the awaiting code may run at once and open the next route.
  state_->promise.addResult(result);
  state_->promise.finish();
}

QFuture<QVariant> ZorvaDialogRoute::result() const { return state_->future; }

void ZorvaDialogRoute::place() {
  if (!content_) return;
  // The inset from every window edge at least; a smaller window squeezes the modal.
  QRect room = rect().adjusted(inset_, inset_, -inset_, -inset_);
  QSize s;
  if (modal_) {
    modal_->setRoom(room.size().expandedTo(QSize(0, 0)));
    s = modal_->size();
  } else {
    // The hint within the content's own limits, then within the room.
    s = content_->sizeHint().expandedTo(content_->minimumSize()).boundedTo(content_->maximumSize());
    s = s.boundedTo(room.size());
    if (content_->hasHeightForWidth()) s.setHeight(std::min(content_->heightForWidth(s.width()), room.height()));
  }
  content_->setGeometry(QRect(QPoint(0, 0), s).translated(room.center() - QRect(QPoint(0, 0), s).center()));
}

bool ZorvaDialogRoute::eventFilter(QObject* o, QEvent* e) {
  if (o == window_ && e->type() == QEvent::Resize) {
    setGeometry(window_->rect());
    place();
  }
  if (o == content_ && content_) {
    // The modal resizes itself; other content asks for a new layout.
    if ((modal_ && e->type() == QEvent::Resize) || (!modal_ && e->type() == QEvent::LayoutRequest)) place();
  }
  return false;
}

void ZorvaDialogRoute::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), barrier_); }

// The barrier swallows clicks; a press and release both on it is a tap.
void ZorvaDialogRoute::mousePressEvent(QMouseEvent* e) {
  e->accept();
  barrierPressed_ = e->button() == Qt::LeftButton &&
                    !(content_ && content_->geometry().contains(e->position().toPoint()));
}

void ZorvaDialogRoute::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  const bool tap = barrierPressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) &&
                   !(content_ && content_->geometry().contains(e->position().toPoint()));
  barrierPressed_ = false;
  if (tap) barrierTap();
}

void ZorvaDialogRoute::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    barrierTap();
    return;
  }
  // Keys stay inside the route.
  e->accept();
}

bool ZorvaDialogRoute::focusNextPrevChild(bool next) {
  QList<QWidget*> chain;
  for (QWidget* w : findChildren<QWidget*>()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) chain.append(w);
  }
  // Order by the focus chain, starting at the modal.
  QList<QWidget*> ordered;
  QWidget* w = this;
  for (int guard = 0; guard < 10000; ++guard) {
    w = w->nextInFocusChain();
    if (w == this) break;
    if (chain.contains(w) && !ordered.contains(w)) ordered.append(w);
  }
  if (ordered.isEmpty()) return true;
  int i = ordered.indexOf(focusWidget());
  int n = ordered.size();
  int j = i < 0 ? (next ? 0 : n - 1) : (i + (next ? 1 : n - 1)) % n;
  ordered[j]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

ZorvaDialogRoute* ZorvaDialogRoute::of(QWidget* context) {
  for (QWidget* w = context; w; w = w->parentWidget())
    if (auto* route = dynamic_cast<ZorvaDialogRoute*>(w)) return route;
  return nullptr;
}

ZorvaDialogRoute* openZorvaDialogRoute(ZorvaDialogParams params) {
  QWidget* window = params.context ? params.context->window() : QApplication::activeWindow();
  if (!window) throw std::invalid_argument("a dialog needs a window to open above");
  auto* route = new ZorvaDialogRoute(window, params.barrierColor.value_or(QColor::fromRgba(0x8A000000)),
                                     params.barrierDismissible);
  ZorvaModalParams mp;
  mp.title = params.title;
  mp.content = params.content;
  mp.size = ZorvaModalSize::small;
  if (params.primaryActionBuilder) mp.primaryAction = params.primaryActionBuilder(route);
  if (params.secondaryActionBuilder) mp.secondaryAction = params.secondaryActionBuilder(route);
  mp.onClose = [route] { route->pop(); };
  route->setModal(new ZorvaModal(std::move(mp), route));
  return route;
}

}  // namespace zorva::ui
