#pragma once
// The card along the bottom of the desktop map: tells the tunnel's state and
// offers its one action. The narrow layout has the sheet's header instead.
#include <QPointer>
#include <optional>

#include "feature/connection/presentation/ui/connection_header_content.h"
#include "platform/state/consumer_widget.h"

namespace zorva {

class LottieAnimation;
class QeltButton;

// The desktop card's button looks: by action, and for a running operation by
// the way the tunnel is going.
enum class ConnectionButtonVisual { primary, primaryLoading, secondary, secondaryLoading };
ConnectionButtonVisual connectionButtonVisual(ConnectionHeaderAction action, std::optional<CoreStatus> status);

class ConnectionCard : public ConsumerWidget {
 public:
  explicit ConnectionCard(ProviderContainer& container, QWidget* parent = nullptr);
  const ConnectionHeaderContent& content() const { return content_; }
  QeltButton* button() const { return button_; }
  QSize sizeHint() const override { return {360, 112}; }
  ConnectionButtonVisual visual() const { return visual_; }

 protected:
  void build() override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void act();

  ConnectionHeaderContent content_;
  QeltButton* button_;
  LottieAnimation* illustration_ = nullptr;
  QWidget* illustrationBox_ = nullptr;
  std::optional<CoreStatus> status_;
  ConnectionButtonVisual visual_ = ConnectionButtonVisual::primaryLoading;
};

}  // namespace zorva
