#pragma once
// A document as the body of a bottom sheet: a close button, the document,
// and with `buttonText` a bar pinned to the bottom whose button closes the
// sheet. The bar shows only while a text is held (also during a reload
// after a language change), never while loading first or after a failure.
#include <optional>

#include "platform/state/async_providers.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class MarkdownDocumentWatcher;
class QeltButton;
class QeltIconButton;

class QeltMarkdownBottomSheet : public QWidget {
 public:
  QeltMarkdownBottomSheet(ProviderContainer& container, const FutureProvider<QString>& documentProvider,
                          std::optional<QString> buttonText = std::nullopt, QWidget* parent = nullptr);

  QWidget* buttonBar() const { return bar_; }
  QeltButton* button() const { return button_; }
  QeltIconButton* closeButton() const { return close_; }
  MarkdownDocumentWatcher* watcher() const { return watcher_; }

  // The bottom inset of the document: room to scroll its end clear of the bar.
  static constexpr int kBottomInsetWithButton = 135;

  // As tall as the sheet allows: the document scrolls inside.
  QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), kFullHeight); }
  bool hasHeightForWidth() const override { return false; }
  static constexpr int kFullHeight = 100000;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void placeBar();

  std::optional<QString> buttonText_;
  QeltIconButton* close_ = nullptr;
  MarkdownDocumentWatcher* watcher_ = nullptr;
  QWidget* bar_ = nullptr;
  QeltButton* button_ = nullptr;
};

}  // namespace zorva
