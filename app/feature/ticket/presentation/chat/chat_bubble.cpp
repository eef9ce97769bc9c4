/*
 * Builds the widgets for one chat message out of ChatBubbleParams, once, in the constructor. One
 * of two builders runs, mobile or desktop; both stack header, text, images and attachment, and
 * share the helpers for the avatar slot, the status icon, the error line, the text box and the
 * image tiles. The local status decides three things along the way: whether images can be opened,
 * whether a spinner or a resend icon appears, and whether the error line is added. Nothing is
 * updated afterwards except the avatar picture, which may arrive later from the network.
 */
#include "feature/ticket/presentation/chat/chat_bubble.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "component/asset/svg_image.h"
#include "component/button/qelt_icon_button.h"
#include "component/spinner/rotating_spinner.h"
#include "components/display/zorva_avatar.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/chat/chat_text_label.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "feature/ticket/presentation/image/ticket_image_thumbnail.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"

namespace zorva {

namespace {

// Side of the avatar slot. The header indent and the width limit for text and attachments on
// mobile are worked out from it too, so a change here moves them all.
constexpr int kSlot = 36;
// Limits the whole text box, padding included; the text itself gets 24 less.
constexpr int kDesktopTextMax = 468;
constexpr int kDesktopTile = 80;
constexpr int kMobileImage = 200;
const QColor kHeaderGrey(0xA8, 0xA7, 0xB0);
const QColor kSupportGrey(0xE7, 0xE6, 0xEA);
const QColor kErrorRed(0xFF, 0x1D, 0x14);
const QColor kDesktopUser(0x30, 0x2E, 0x38);
const QColor kDesktopSupport(0xF9, 0xF9, 0xF9);
const QColor kDesktopSupportText(0x1E, 0x1C, 0x23);

// Makes a message label whose colour comes from the palette. Both the WindowText and Text roles
// are set, so the colour holds whichever of the two the label paints with.
ChatTextLabel* bubbleLabel(const QString& text, const AppTextStyle& style, const QColor& color,
                           QWidget* parent) {
  auto* label = new ChatTextLabel(text, parent);
  label->setFont(style.font());
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  // The palette alone colours the text: a style sheet per label would cost
  // a style sheet parse and polish for every bubble built.
  label->setPalette(p);
  return label;
}

// A rounded box behind the message text; corner radii per corner.
class TextFrame : public QWidget {
 public:
  TextFrame(QColor fill, double tl, double tr, double br, double bl, QWidget* parent)
      : QWidget(parent), fill_(fill), tl_(tl), tr_(tr), br_(br), bl_(bl) {}

 protected:
  // Walks the outline clockwise from just right of the top left corner. Each corner is one
  // quadratic curve with the corner point of the rectangle as its control point, which allows four
  // different radii where addRoundedRect takes one pair for all.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath path;
    path.moveTo(r.left() + tl_, r.top());
    path.lineTo(r.right() - tr_, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + tr_));
    path.lineTo(r.right(), r.bottom() - br_);
    path.quadTo(r.bottomRight(), QPointF(r.right() - br_, r.bottom()));
    path.lineTo(r.left() + bl_, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl_));
    path.lineTo(r.left(), r.top() + tl_);
    path.quadTo(r.topLeft(), QPointF(r.left() + tl_, r.top()));
    p.fillPath(path, fill_);
  }

 private:
  QColor fill_;
  double tl_, tr_, br_, bl_;
};

// The black veil over an image that is being sent.
class SendingVeil : public QWidget {
 public:
  // An empty label leaves only the spinner, as on the small desktop tiles. The equal stretches
  // above and below keep the content centred in either case.
  SendingVeil(const QString& label, int spinner, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chat_image_sending"));
    // Mouse events pass through to the tile underneath, which alone decides what a click does.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addStretch(1);
    column->addWidget(new RotatingSpinner(spinner, spinner, Qt::white, 2, true, this), 0, Qt::AlignHCenter);
    if (!label.isEmpty()) {
      QFont f = font();
      f.setPixelSize(12);
      auto* text = new QLabel(label, this);
      text->setTextFormat(Qt::PlainText);
      text->setFont(f);
      QPalette p = text->palette();
      p.setColor(QPalette::WindowText, Qt::white);
      text->setPalette(p);
      column->addWidget(text, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // An alpha of 178 out of 255 is about 70 percent black, so the picture still shows through.
    p.fillPath(path, QColor(0, 0, 0, 178));
  }
};

// A thumbnail that opens the gallery when it may.
class ImageTile : public QWidget {
 public:
  // An empty onOpen makes the tile inert: no hand cursor, and clicks do nothing.
  ImageTile(TicketImageThumbnailParams tp, std::function<void()> onOpen, QWidget* parent)
      : QWidget(parent), onOpen_(std::move(onOpen)) {
    // The size has to be read here, because tp is moved into the thumbnail on the next line.
    setFixedSize(tp.size);
    thumb_ = new TicketImageThumbnail(std::move(tp), this);
    if (onOpen_) setCursor(Qt::PointingHandCursor);
  }
  // Covers the whole tile. No layout is needed to keep the veil in place, as the tile has a fixed
  // size.
  void addVeil(QWidget* veil) {
    veil->setParent(this);
    veil->setGeometry(rect());
  }

 protected:
  // Opens on release, and only if the pointer is still over the tile, so a press can be called off
  // by dragging away.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onOpen_) onOpen_();
  }

 private:
  TicketImageThumbnail* thumb_;
  std::function<void()> onOpen_;
};

// The round picture of the signed-in user from an https address, else the
// design system's empty person.
class MessageAvatar : public QWidget {
 public:
  MessageAvatar(std::optional<QString> url, QWidget* parent) : QWidget(parent) {
    setFixedSize(kSlot, kSlot);
    if (url && url->startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
      // Asks for the picture in device pixels: a slot of 36 on a screen with ratio 2 loads at a
      // width of 72.
      startTask("chat_bubble: load", load(QPointer(this), *url, int(kSlot * devicePixelRatioF())));
    } else {
      auto* empty = new ui::ZorvaAvatar({}, this);
      empty->setGeometry(rect());
    }
  }

 protected:
  // Paints nothing until a picture has arrived; in the fallback case the child avatar paints
  // instead. The clip path cuts the square picture to a circle.
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(rect()));
    p.setClipPath(clip);
    p.drawImage(QRectF(rect()), image_);
  }

 private:
  // Static, with a QPointer in place of this, because the bubble may be deleted while the picture
  // loads. A failed load is not reported: the exception is dropped, the image stays null and the
  // empty avatar takes its place.
  static QCoro::Task<> load(QPointer<MessageAvatar> self, QString url, int width) {
    QImage image;
    try {
      image = co_await TicketImageCache::network(url, width);
    } catch (...) {
    }
    // First use of the widget after the wait, so this check has to come before everything below.
    if (!self) co_return;
    if (image.isNull()) {
      auto* empty = new ui::ZorvaAvatar({}, self);
      empty->setGeometry(self->rect());
      // A child added to a parent that is already visible stays hidden until it is shown
      // explicitly.
      empty->show();
      co_return;
    }
    self->image_ = image;
    self->update();
  }
  QImage image_;
};

}  // namespace

// Takes over the attachment before building, so it is owned by the bubble even before a layout
// places it. The params are kept because the helpers read them from the member.
ChatBubble::ChatBubble(ChatBubbleParams params, const Translations& t, QWidget* parent)
    : QWidget(parent), params_(std::move(params)) {
  setObjectName(params_.isUser ? QStringLiteral("chat_bubble_user") : QStringLiteral("chat_bubble_support"));
  if (params_.attachment) params_.attachment->setParent(this);
  if (params_.desktop)
    buildDesktop(t);
  else
    buildMobile(t);
}

// A message without a local status, such as one that came from the server, compares unequal to
// both values, so its images open. While sending or after a failure they do not.
bool ChatBubble::imagesOpen() const {
  return params_.localStatus != TicketMessageLocalStatus::sending &&
         params_.localStatus != TicketMessageLocalStatus::sendFailed;
}

// Without an avatar an empty widget of the same size is returned, so the bubbles of a run line up
// whether or not they carry the picture. For example, in a run of three messages only the last
// shows it, and the other two keep the gap of 36.
QWidget* ChatBubble::avatarSlot(bool filled, bool support) {
  if (!filled) {
    auto* empty = new QWidget(this);
    empty->setFixedSize(kSlot, kSlot);
    return empty;
  }
  if (support) {
    auto* team = new SvgImage(assets::svg::supportTeam, QSizeF(kSlot, kSlot), std::nullopt, this);
    team->setObjectName(QStringLiteral("chat_support_avatar"));
    team->setFixedSize(kSlot, kSlot);
    return team;
  }
  auto* user = new MessageAvatar(params_.userAvatar, this);
  user->setObjectName(QStringLiteral("chat_user_avatar"));
  return user;
}

// The mark beside a message: a spinner while sending, a resend button after a failure. The spacing
// towards the bubble is part of the box, so a message with neither state takes no room at all.
QWidget* ChatBubble::statusIndicator(const Translations& t) {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (params_.localStatus == TicketMessageLocalStatus::sending) {
    box->setObjectName(QStringLiteral("chat_status_sending"));
    row->addWidget(new RotatingSpinner(16, 16, kHeaderGrey, 2, true, box));
    row->addSpacing(8);
  } else if (params_.localStatus == TicketMessageLocalStatus::sendFailed) {
    box->setObjectName(QStringLiteral("chat_status_failed"));
    QeltIconButtonParams ip;
    ip.child.image = assets::svg::resend;
    ip.child.size = QSizeF(16, 16);
    ip.backgroundColor = Qt::transparent;
    ip.padding = ui::ZorvaInsets{};
    // The resend button calls the handler straight from the params; delaying or merging repeated
    // taps is left to whoever supplied it.
    ip.onTap = params_.onRetry;
    auto* retry = new QeltIconButton(ip, box);
    retry->setObjectName(QStringLiteral("chat_retry"));
    retry->setAccessibleName(t.pages().ticket().diagnostic().retry());
    row->addWidget(retry);
    row->addSpacing(16);
  } else {
    // Callers add the result to a row without testing it, so a box of size zero is returned rather
    // than null.
    box->setFixedSize(0, 0);
  }
  return box;
}

// The icon and text under a message that could not be sent. Callers add it only in the failed
// state, as it does not check for that itself.
QWidget* ChatBubble::errorMessage(const Translations& t) {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("chat_send_failed"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(params_.isUser && !params_.desktop ? 32 : 0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(new SvgImage(assets::svg::sendFaild, QSizeF(16, 16), std::nullopt, box));
  row->addWidget(bubbleLabel(t.pages().ticket().sendFailed(), textOf(this).caption, kErrorRed, box));
  return box;
}

// Builds the text box and picks its colours and corners. endsRun matters on mobile only: when it
// is false, the top corner on the sender's side shrinks from 16 to 8. On desktop all four corners
// are 8.
QWidget* ChatBubble::textBubble(bool endsRun) {
  const bool user = params_.isUser;
  const auto& c = colorsOf(this);
  QColor fill, ink;
  double tl = 16, tr = 16, br = 16, bl = 16;
  int maxWidth;
  if (params_.desktop) {
    fill = user ? kDesktopUser : kDesktopSupport;
    ink = user ? QColor(Qt::white) : kDesktopSupportText;
    tl = tr = br = bl = 8;
    maxWidth = kDesktopTextMax;
  } else {
    fill = user ? QColor(Qt::black) : kSupportGrey;
    ink = user ? QColor(Qt::white) : c.textPrimary;
    // The conditional yields a reference to one of the two variables, so the assignment changes tr
    // for the user and tl for support.
    if (!endsRun) (user ? tr : tl) = 8;
    // Leaves room for a slot and gap on both sides (2 * 48) and for the column's margins (2 * 16).
    // With 400 available that gives 400 - 96 - 32 = 272; with 240 it would give 112, so the floor
    // of 120 applies.
    maxWidth = std::max(120, params_.availableWidth - 2 * (kSlot + 12) - 32);
  }
  auto* frame = new TextFrame(fill, tl, tr, br, bl, this);
  frame->setObjectName(QStringLiteral("chat_text_bubble"));
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(12, 8, 12, 8);
  auto* label = bubbleLabel(params_.content, textOf(this).body, ink, frame);
  label->setObjectName(QStringLiteral("chat_text"));
  label->setAccessibleName(params_.content);
  // The 2 extra pixels keep text that only just fits from being treated as fitting with no slack.
  const int natural = label->naturalWidth() + 2;
  // The 24 are the frame's left and right padding. With a maximum of 272, text wider than 248 gets
  // a fixed width of 248 and wraps, while shorter text keeps its own width.
  if (natural > maxWidth - 24) {
    label->setWordWrap(true);
    label->setFixedWidth(maxWidth - 24);
  }
  inner->addWidget(label);
  // Maximum makes the size hint the upper limit, so the box hugs a short text instead of filling
  // the row.
  frame->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  return frame;
}

// Builds one picture tile with its fallback, its click handler and, while sending, its veil. The
// object name counts from 0 but the spoken name from 1, so the first tile is chat_image_0 and is
// read out as number 1.
QWidget* ChatBubble::imageTile(int i, QSize size, bool desktop, const Translations& t) {
  TicketImageThumbnailParams tp;
  tp.source = params_.images.value(i);
  // The fallback list may be shorter than the image list; images past its end simply have none.
  if (std::size_t(i) < params_.imageFallbacks.size()) tp.fallbackPath = params_.imageFallbacks[i];
  tp.size = size;
  tp.allowLocalSource = params_.localImagesAllowed;
  // Stays empty when images may not open, which is how ImageTile learns that it is not clickable.
  std::function<void()> open;
  if (imagesOpen() && params_.onOpenImage) {
    // The callback is copied, so the tile's handler does not reach back into the bubble.
    auto cb = params_.onOpenImage;
    open = [cb, i] { cb(i); };
  }
  auto* tile = new ImageTile(tp, open, this);
  tile->setObjectName(QStringLiteral("chat_image_%1").arg(i));
  tile->setAccessibleName(t.pages().ticket().detail().image() + QStringLiteral(" %1").arg(i + 1));
  if (params_.localStatus == TicketMessageLocalStatus::sending)
    tile->addVeil(
        new SendingVeil(desktop ? QString() : t.pages().ticket().sending(), desktop ? 20 : 24, tile));
  return tile;
}

// Stacks the parts of the message in one column. A user message gives every part its own avatar
// slot and fills just the last one; a support message has a single slot left of the whole stack,
// aligned to its bottom. For example, a user text with two images at the end of a run has blank
// slots beside the text and the first image, and the avatar beside the second.
void ChatBubble::buildMobile(const Translations& t) {
  const bool user = params_.isUser;
  const Qt::Alignment side = user ? Qt::AlignRight : Qt::AlignLeft;
  const bool hasText = !params_.content.isEmpty();
  const bool hasImages = !params_.images.isEmpty();
  const bool hasAttachment = params_.attachment != nullptr;
  const bool failed = params_.localStatus == TicketMessageLocalStatus::sendFailed;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  if (params_.isFirstInGroup) {
    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 0, 12, 4);
    header->setSpacing(0);
    const QString text =
        user ? t.pages().ticket().me(params_.time) : t.pages().ticket().support(params_.time);
    auto* label = bubbleLabel(text, textOf(this).caption, kHeaderGrey, this);
    label->setObjectName(QStringLiteral("chat_header"));
    if (user) {
      header->addStretch(1);
      header->addWidget(label);
      // Indents the header by the slot's width, on the side where the avatar stands.
      header->addSpacing(kSlot);
    } else {
      header->addSpacing(kSlot);
      header->addWidget(label);
      header->addStretch(1);
    }
    column->addLayout(header);
  }

  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (user) row->addStretch(1);
  if (!user) {
    row->addWidget(avatarSlot(params_.isLastInGroup, params_.isSupport), 0, Qt::AlignBottom);
    row->addSpacing(12);
  }
  auto* parts = new QVBoxLayout();
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(0);
  // Lays one part on the sender's side. For support both flags have no effect, since the outer row
  // holds the avatar and the status belongs to the user's own messages.
  auto sideRow = [&](QWidget* main, bool withStatus, bool withAvatar) {
    auto* r = new QHBoxLayout();
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(0);
    if (user) {
      r->addStretch(1);
      if (withStatus) r->addWidget(statusIndicator(t), 0, Qt::AlignVCenter);
      r->addWidget(main);
      r->addSpacing(12);
      r->addWidget(avatarSlot(withAvatar, false), 0, Qt::AlignBottom);
    } else {
      r->addWidget(main);
      r->addStretch(1);
    }
    parts->addLayout(r);
  };
  if (hasText) {
    // The text closes the run only if no image or attachment follows it; otherwise one of those
    // carries the avatar.
    const bool endsRun = params_.isLastInGroup && !hasImages && !hasAttachment;
    sideRow(textBubble(endsRun), true, endsRun);
    // With images present the error line is added below the last one instead, so it does not split
    // the message.
    if (!hasImages && !hasAttachment && failed) {
      parts->addSpacing(8);
      parts->addWidget(errorMessage(t), 0, side);
    }
  }
  if (hasText && (hasImages || hasAttachment)) parts->addSpacing(8);
  for (int i = 0; i < params_.images.size(); ++i) {
    const bool last = i == params_.images.size() - 1;
    if (i > 0) parts->addSpacing(8);
    // The resend icon sits beside the last image only when there is no text, because the text row
    // already shows it. Sending needs no mark here, as the veils show it.
    const bool status = user && last && !hasText && !hasAttachment && failed;
    const bool endsRun = params_.isLastInGroup && last && !hasAttachment;
    sideRow(imageTile(i, QSize(kMobileImage, kMobileImage), false, t), status, endsRun);
    if (last && failed) {
      parts->addSpacing(8);
      parts->addWidget(errorMessage(t), 0, side);
    }
  }
  if (hasImages && hasAttachment) parts->addSpacing(8);
  if (hasAttachment) {
    // The same limit as for text, with a floor of 200: an available width of 300 would leave 172,
    // so 200 is used.
    params_.attachment->setMaximumWidth(std::max(200, params_.availableWidth - 2 * (kSlot + 12) - 32));
    sideRow(params_.attachment, true, params_.isLastInGroup);
  }
  row->addLayout(parts, 1);
  if (!user) row->addStretch(0);
  column->addLayout(row);
  // A wider gap after the last message of a run sets the runs apart.
  column->addSpacing(params_.isLastInGroup ? 24 : 8);
}

// The desktop form differs from the mobile one in three ways: one avatar slot serves the whole
// message on either side, images go into a grid of at most three columns, and one error line at
// the very end covers all parts.
void ChatBubble::buildDesktop(const Translations& t) {
  const bool user = params_.isUser;
  const Qt::Alignment side = user ? Qt::AlignRight : Qt::AlignLeft;
  const bool hasText = !params_.content.isEmpty();
  const bool hasImages = !params_.images.isEmpty();
  const bool hasAttachment = params_.attachment != nullptr;
  const bool failed = params_.localStatus == TicketMessageLocalStatus::sendFailed;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (params_.isFirstInGroup) {
    auto* header = new QHBoxLayout();
    // 48 is the slot of 36 plus the gap of 12, so the time lines up with the edge of the bubble
    // and not with the avatar.
    header->setContentsMargins(user ? 0 : 48, 0, user ? 48 : 0, 0);
    auto* label = bubbleLabel(params_.time, textOf(this).caption, kHeaderGrey, this);
    label->setObjectName(QStringLiteral("chat_header"));
    if (user) header->addStretch(1);
    header->addWidget(label);
    if (!user) header->addStretch(1);
    column->addLayout(header);
    column->addSpacing(8);
  }
  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (!user) {
    row->addWidget(avatarSlot(params_.isLastInGroup, params_.isSupport), 0, Qt::AlignBottom);
    row->addSpacing(12);
  }
  auto* parts = new QVBoxLayout();
  parts->setContentsMargins(0, 0, 0, 0);
  parts->setSpacing(0);
  // Pushes a part to the sender's side, with the status mark on its inner edge for the user. No
  // avatar is placed here; the outer row does that.
  auto aligned = [&](QWidget* w, bool withStatus) {
    auto* r = new QHBoxLayout();
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(0);
    if (user) r->addStretch(1);
    if (user && withStatus) r->addWidget(statusIndicator(t), 0, Qt::AlignVCenter);
    r->addWidget(w);
    if (!user) r->addStretch(1);
    parts->addLayout(r);
  };
  if (hasText) aligned(textBubble(true), true);
  if (hasText && (hasImages || hasAttachment)) parts->addSpacing(8);
  if (hasImages) {
    const int n = int(params_.images.size());
    // The grid is only as wide as its images need: two give 2 * 80 + 8 = 168, and three or more
    // give 3 * 80 + 16 = 256.
    const int columns = std::clamp(n, 1, 3);
    auto* grid = new QWidget(this);
    grid->setObjectName(QStringLiteral("chat_image_grid"));
    grid->setFixedWidth(columns * kDesktopTile + (columns - 1) * 8);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(8);
    // Fills row by row, three to a row: image 4 goes to row 1, column 1.
    for (int i = 0; i < n; ++i)
      g->addWidget(imageTile(i, QSize(kDesktopTile, kDesktopTile), true, t), i / 3, i % 3);
    // Only a failure puts a mark beside the grid, because each tile has its own veil while
    // sending.
    aligned(grid, failed);
  }
  if (hasImages && hasAttachment) parts->addSpacing(8);
  if (hasAttachment) {
    params_.attachment->setMaximumWidth(kDesktopTextMax);
    aligned(params_.attachment, false);
  }
  if (failed) {
    parts->addSpacing(8);
    parts->addWidget(errorMessage(t), 0, side);
  }
  row->addLayout(parts, 1);
  // The user's avatar comes after the stack so that it stands on the far right; support's was
  // added before it.
  if (user) {
    row->addSpacing(12);
    row->addWidget(avatarSlot(params_.isLastInGroup, false), 0, Qt::AlignBottom);
  }
  column->addLayout(row);
  column->addSpacing(params_.isLastInGroup ? 20 : 8);
}

}  // namespace zorva
