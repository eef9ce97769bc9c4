#pragma once
// Blocks a page while work runs: over the child, while `isLoading`, a barrier
// that swallows every pointer event and the keyboard, and that refuses a
// polite back (Escape, mayPopRoute). Nothing is drawn: the page looks as it
// was. An explicit pop by code is not stopped.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace zorva {

class LoadingOverlay : public QWidget {
 public:
  LoadingOverlay(bool isLoading, QWidget* child, QWidget* parent = nullptr);
  void setLoading(bool loading);
  bool isLoading() const { return loading_; }
  QWidget* child() const { return child_; }
  QWidget* barrier() const { return barrier_; }

 protected:
  // `makeBarrier` builds the barrier each time loading starts.
  LoadingOverlay(bool isLoading, QWidget* child, QWidget* parent, std::function<QWidget*()> makeBarrier);
  void resizeEvent(QResizeEvent*) override;

 private:
  std::function<QWidget*()> makeBarrier_;
  QWidget* child_;
  QWidget* barrier_ = nullptr;
  QPointer<QWidget> focusBefore_;
  bool loading_;
};

// The desktop variant: the barrier is black at 30 % and holds a centred card
// with the loading picture and `message`.
class DesktopLoadingOverlay : public LoadingOverlay {
 public:
  DesktopLoadingOverlay(bool isLoading, QString message, QWidget* child, QWidget* parent = nullptr);
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace zorva
