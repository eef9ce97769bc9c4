#pragma once
// Watches one document provider while shown and puts the view of its
// current state (loading, text, error) in its body.
#include <QString>
#include <functional>

#include "platform/state/async_providers.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class MarkdownDocumentWatcher : public ConsumerWidget {
 public:
  // Builds the body for a state; a previous body is deleted.
  using BodyBuilder = std::function<QWidget*(const AsyncValue<QString>& state, QWidget* parent)>;

  MarkdownDocumentWatcher(ProviderContainer& container, const FutureProvider<QString>& provider, BodyBuilder body,
                          QWidget* parent = nullptr);

  // Runs after every body change with the state it shows.
  std::function<void(const AsyncValue<QString>&)> onState;
  QWidget* body() const { return body_; }

  // The error's text form as the frames show it.
  static QString errorText(const AsyncError& error);

  bool hasHeightForWidth() const override;
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void build() override;

 private:
  const FutureProvider<QString>* provider_;
  BodyBuilder builder_;
  QWidget* body_ = nullptr;
};

// The shared error view of the page and the sheet: an outlined error icon in
// red, then the message centred.
QWidget* buildMarkdownErrorView(const QString& message, QWidget* parent);
// A centred circular progress indicator.
QWidget* buildMarkdownLoadingView(QWidget* parent);

}  // namespace zorva
