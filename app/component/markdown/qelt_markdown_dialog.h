#pragma once
// A document in a large modal dialog: the title shown by the dialog (so the
// document's own title line goes), the text sized to its content inside the
// modal's scrolling, and a close action at the right of the action row.
#include <QString>
#include <functional>

#include "platform/state/async_providers.h"

class QWidget;

namespace zorva {

class ProviderContainer;
class MarkdownDocumentWatcher;
namespace ui {
class ZorvaModal;
class ZorvaButton;
}  // namespace ui

class QeltMarkdownDialog : public QWidget {
 public:
  QeltMarkdownDialog(ProviderContainer& container, QString title, const FutureProvider<QString>& documentProvider,
                     std::function<void()> onClose, QString closeLabel, QWidget* parent = nullptr);

  ui::ZorvaModal* modal() const { return modal_; }
  ui::ZorvaButton* closeAction() const { return closeAction_; }
  MarkdownDocumentWatcher* watcher() const { return watcher_; }

  // Drops a level-1 title line (with an optional byte-order mark and
  // leading blanks, and the line breaks after it) at the very start.
  static QString removeDocumentTitle(const QString& text);

 private:
  ui::ZorvaModal* modal_ = nullptr;
  ui::ZorvaButton* closeAction_ = nullptr;
  MarkdownDocumentWatcher* watcher_ = nullptr;
};

}  // namespace zorva
