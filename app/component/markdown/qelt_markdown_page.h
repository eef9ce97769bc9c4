#pragma once
// A document as a full-height sheet: a bar with the close button, then the
// document with its own title line, scrolling on the shared engine.
#include "platform/state/async_providers.h"

#include <QWidget>

namespace zorva {

class ProviderContainer;
class MarkdownDocumentWatcher;
class QeltIconButton;

class QeltMarkdownPage : public QWidget {
 public:
  QeltMarkdownPage(ProviderContainer& container, const FutureProvider<QString>& documentProvider,
                   QWidget* parent = nullptr);

  QeltIconButton* closeButton() const { return close_; }
  MarkdownDocumentWatcher* watcher() const { return watcher_; }

  // As tall as the sheet allows: the document scrolls inside.
  QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), kFullHeight); }
  bool hasHeightForWidth() const override { return false; }
  static constexpr int kFullHeight = 100000;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QeltIconButton* close_ = nullptr;
  MarkdownDocumentWatcher* watcher_ = nullptr;
};

}  // namespace zorva
