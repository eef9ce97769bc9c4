#pragma once
// The strip that tells the tunnel's state and offers its one action: the
// desktop connection card, and the header of the narrow layout's sheet.
#include <QPointer>

#include "feature/connection/presentation/ui/connection_header_content.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;

class ConnectionCard : public ConsumerWidget {
 public:
  explicit ConnectionCard(ProviderContainer& container, QWidget* parent = nullptr);
  const ConnectionHeaderContent& content() const { return content_; }
  QeltButton* button() const { return button_; }
  QSize sizeHint() const override { return {360, 112}; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void act();

  ConnectionHeaderContent content_;
  QeltButton* button_;
};

}  // namespace zorva
