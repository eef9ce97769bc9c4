/*
 * Picks a text and two colours for a ticket's conversation status and paints them as a rounded
 * tag. forTicket makes the choice, and the widget keeps the resulting look unchanged, so another
 * status needs a new tag.
 */
#include "feature/ticket/presentation/view/ticket_status_tag.h"

#include <QPainter>
#include <QPainterPath>

#include "component/skeleton/skeleton_effect.h"
#include "core/theme/qelt_color_system.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/data/model/ticket_model.h"
#include "gen/translations.h"

namespace zorva {

namespace {
constexpr int kTagInsetX = 8;
constexpr int kTagInsetY = 4;
constexpr double kTagRadius = 4;
}  // namespace

TicketStatusLook TicketStatusLook::forTicket(const TicketModel& ticket, const Translations& t,
                                             const QeltColorSystem& c, bool desktop) {
  const auto& texts = t.pages().ticket();
  switch (ticket.status()) {
    case TicketConversationStatus::waitingReply:
      return {texts.status().waitingReply(), c.yellow100, c.yellow800};
    case TicketConversationStatus::replied:
      return {texts.status().replied(), c.blue100, c.blue700};
    case TicketConversationStatus::resolved:
      return {desktop ? texts.finished() : texts.status().resolved(), c.grey100, c.textSecondary};
    // Leaves the switch for the return below, which also catches a value outside the named cases,
    // so each ticket gets a look.
    case TicketConversationStatus::processing:
      break;
  }
  return {texts.status().processing(), c.grey100, c.textSecondary};
}

TicketStatusTag::TicketStatusTag(TicketStatusLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
  setObjectName("ticket_status_tag");
  // The text is painted and not held by a label, so assistive tools need it here.
  setAccessibleName(look_.text);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  SkeletonEffect::markExempt(this);
}

QFont TicketStatusTag::font() const {
  return textOf(this).caption.font();
}

QSize TicketStatusTag::sizeHint() const {
  const QFontMetrics fm(font());
  // Uses the same font as paintEvent, so the text fits. A text 50 wide gives a tag of 50 + 2 * 8 =
  // 66, and the height grows by 8.
  return {fm.horizontalAdvance(look_.text) + 2 * kTagInsetX, fm.height() + 2 * kTagInsetY};
}

void TicketStatusTag::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kTagRadius, kTagRadius);
  p.fillPath(path, look_.background);
  p.setFont(font());
  p.setPen(look_.foreground);
  p.drawText(rect(), Qt::AlignCenter, look_.text);
}

}  // namespace zorva
