#include "components/modal/zorva_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <stdexcept>

#include "components/common/zorva_round_action.h"
#include "components/modal/zorva_modal.h"

namespace zorva::ui {

struct ZorvaDialogRoute::State {
  QPromise<QVariant> promise;
  QFuture<QVariant> future;
  bool done = false;
};

ZorvaDialogRoute::ZorvaDialogRoute(QWidget* window, QColor barrierColor)
    : QWidget(window), window_(window), barrier_(barrierColor), state_(std::make_unique<State>()) {
  setObjectName("zorva_dialog.route");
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
  modal->setParent(this);
  modal->show();
  place();
  // Content that grows or shrinks resizes the modal; keep it centred.
  modal->installEventFilter(this);
  // Focus starts inside the dialog.
  QWidget* first = modal;
  while (first && !(first->focusPolicy() & Qt::TabFocus)) first = first->nextInFocusChain();
  if (first && isAncestorOf(first)) first->setFocus(Qt::TabFocusReason);
}

void ZorvaDialogRoute::pop(QVariant result) {
  if (state_->done) return;
  state_->done = true;
  state_->promise.addResult(result);
  state_->promise.finish();
  hide();
  deleteLater();
}

QFuture<QVariant> ZorvaDialogRoute::result() const { return state_->future; }

void ZorvaDialogRoute::place() {
  if (!modal_) return;
  // 24 from every window edge at least; a smaller window squeezes the modal.
  QRect room = rect().adjusted(24, 24, -24, -24);
  modal_->setRoom(room.size().expandedTo(QSize(0, 0)));
  QSize s = modal_->size();
  modal_->setGeometry(QRect(QPoint(0, 0), s).translated(room.center() - QRect(QPoint(0, 0), s).center()));
}

bool ZorvaDialogRoute::eventFilter(QObject* o, QEvent* e) {
  if (o == window_ && e->type() == QEvent::Resize) {
    setGeometry(window_->rect());
    place();
  }
  if (o == modal_ && e->type() == QEvent::Resize) place();
  return false;
}

void ZorvaDialogRoute::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), barrier_); }

// The barrier swallows clicks; it never closes the dialog.
void ZorvaDialogRoute::mousePressEvent(QMouseEvent* e) { e->accept(); }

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
  auto* route = new ZorvaDialogRoute(window, params.barrierColor.value_or(QColor::fromRgba(0x8A000000)));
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
