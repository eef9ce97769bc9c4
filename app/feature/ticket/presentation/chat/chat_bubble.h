#pragma once
// One message of a ticket's chat: the user's on the right, support's on the
// left, with text, images and an optional attachment view; the header at the
// start of a run, the avatar at its end, and the send state of a message of
// this device (spinner, or the resend icon with "Send failed").
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/model/enums.h"

namespace zorva {

class Translations;

struct ChatBubbleParams {
  bool isSupport = false;
  QString content;
  QString time;
  bool isUser = false;
  QStringList images;
  std::vector<std::optional<QString>> imageFallbacks;
  bool isLastInGroup = true;
  bool isFirstInGroup = true;
  std::optional<TicketMessageLocalStatus> localStatus;
  std::function<void()> onRetry;
  bool desktop = false;
  // Owned by the bubble once given.
  QWidget* attachment = nullptr;
  // Images that are not http(s) may be read as local files: only for a
  // message written on this device.
  bool localImagesAllowed = false;
  // The signed-in user's picture, shown only from an https address.
  std::optional<QString> userAvatar;
  // Opens image i of `images` full screen.
  std::function<void(int)> onOpenImage;
  // The width the bubble may take.
  int availableWidth = 400;
};

class ChatBubble : public QWidget {
 public:
  ChatBubble(ChatBubbleParams params, const Translations& t, QWidget* parent = nullptr);

  const ChatBubbleParams& params() const { return params_; }
  bool imagesOpen() const;

 private:
  void buildMobile(const Translations& t);
  void buildDesktop(const Translations& t);
  QWidget* avatarSlot(bool filled, bool support);
  QWidget* statusIndicator(const Translations& t);
  QWidget* errorMessage(const Translations& t);
  QWidget* textBubble(bool endsRun);
  QWidget* imageTile(int i, QSize size, bool desktop, const Translations& t);

  ChatBubbleParams params_;
};

}  // namespace zorva
