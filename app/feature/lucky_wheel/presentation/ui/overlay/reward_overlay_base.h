#pragma once
// The common frame of the reward overlays: the close icon at the left, the
// overlay's content, and a large "Claim" button, centred on a backdrop that
// does nothing when tapped. The openers show overlays as dialogs and wait
// for them to close.
#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

class QeltButton;
class QeltIconButton;
class Translations;

struct RewardOverlayBaseParams {
  std::function<void()> onClose;
  QWidget* content = nullptr;
  QString buttonText;
  std::function<void()> onAccept;
  std::optional<QMargins> contentInsets;
};

class RewardOverlayBase : public QWidget {
 public:
  static constexpr double kBackdropOpacity = 0.7;
  // Wide enough for the longest title on one line; a narrower window gets
  // the frame as wide as its room and the title on two even lines.
  static constexpr int kMaxWidth = 420;

  explicit RewardOverlayBase(RewardOverlayBaseParams params, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QeltIconButton* closeButton() const { return close_; }
  QeltButton* acceptButton() const { return accept_; }

 private:
  QeltIconButton* close_;
  QeltButton* accept_;
};

// An overlay that follows the locale: its frame is built anew with the
// content of the current translations. Close and "Claim" both run accept().
class RewardOverlayView : public ConsumerWidget {
 public:
  explicit RewardOverlayView(ProviderContainer& container, QWidget* parent = nullptr);
  RewardOverlayBase* frame() const { return frame_; }

 protected:
  virtual QWidget* makeContent(const Translations& t) = 0;
  virtual void accept();
  void build() override;

 private:
  RewardOverlayBase* frame_ = nullptr;
};

// Closes the overlay that holds `view`: its own dialog route, once. (Popping
// the top route instead would let a quick second tap close the page below.)
void closeRewardOverlay(QWidget* view);

// Opens `build`'s overlay as a dialog over the window that its backdrop does
// not dismiss (`build` gets the route as the overlay's parent); completes
// when it closes, however it closed.
QCoro::Task<> showRewardOverlay(QWidget* context, std::function<QWidget*(QWidget* route)> build);

}  // namespace zorva
