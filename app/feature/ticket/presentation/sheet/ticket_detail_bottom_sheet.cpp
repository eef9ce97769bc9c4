/*
 * Turns a ticket into display values and shows them in a scrolling sheet. fromTicket picks the
 * texts, images and attachments, openTicketDetailSheet adds the close action and puts the widget
 * in its scaffold, and build() makes the whole content anew from params_. Taps leave through the
 * callbacks in the params, which may be unset and are tested before use.
 */
#include "feature/ticket/presentation/sheet/ticket_detail_bottom_sheet.h"

#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "component/layout/wrap_layout.h"
#include "component/scaffold/qelt_bottom_sheet_scaffold.h"
#include "components/display/zorva_card.h"
#include "core/sheet/modal_sheets.h"
#include "core/localization/translations_provider.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "feature/ticket/presentation/diagnostic/ticket_diagnostic_attachments_section.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "feature/ticket/presentation/image/ticket_image_thumbnail.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/ui/scroll_view.h"

namespace zorva {

namespace {

constexpr int kThumb = 80;
constexpr double kSheetThumbRadius = 8;

// Ticket text passes through here, so it is set as plain text: markup typed into a description is
// shown as characters.
QLabel* sheetLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.wordWrap = true, .plainText = true});
}

// self only lends its colours and text styles. The returned box has no parent until the caller
// adds it to a layout.
QWidget* detailItem(const QString& label, const QString& value, const Translations& t, QWidget* self,
                    const char* name) {
  auto* box = new QWidget();
  box->setObjectName(QString::fromLatin1(name));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const auto& c = colorsOf(self);
  column->addWidget(sheetLabel(label, textOf(self).subtitle, c.textPrimary, box));
  auto* v = value.isEmpty() ? sheetLabel(t.pages().ticket().detail().emptyContent(), textOf(self).body,
                                         c.textTertiary, box)
                            : sheetLabel(value, textOf(self).body, c.textPrimary, box);
  v->setObjectName(QStringLiteral("ticket_detail_value"));
  column->addWidget(v);
  return box;
}

}  // namespace

TicketDetailParams TicketDetailParams::fromTicket(const TicketModel& ticket, const Translations& t) {
  TicketDetailParams p;
  p.category = ticket.getIssueTypeText(t);
  // Description and images come from the first message alone. A ticket without messages keeps both
  // empty and file access off, and build() then shows its placeholders.
  if (!ticket.messages.empty()) {
    const auto& first = ticket.messages.front();
    // The summary is cut only if the message really carries attachments, so a text that merely
    // ends like one stays whole.
    const bool hasAttachments = first.logAttachments && !first.logAttachments->empty();
    p.description = hasAttachments ? TicketDiagnosticMessage::withoutSummary(first.content) : first.content;
    if (first.images)
      for (const auto& entry : *first.images)
        if (!entry.isEmpty()) p.images << entry;
    // Both conditions are needed: an id of zero or more, or a missing local status, keeps image
    // entries from being read as files.
    p.localImagesAllowed = first.id < 0 && first.localStatus.has_value();
  }
  // Attachments are gathered over the whole conversation, in message order. Each is given the full
  // content of its own message, with the summary still in it, not the shortened description.
  for (const auto& m : ticket.messages)
    if (m.logAttachments)
      for (const auto& a : *m.logAttachments)
        p.diagnosticAttachments.push_back(TicketLogAttachmentDisplayItem::make(a.id, a.createdAt, m.content, t));
  return p;
}

TicketDetailBottomSheet::TicketDetailBottomSheet(ProviderContainer& container, TicketDetailParams params,
                                                 QWidget* parent)
    : ConsumerWidget(container, parent), params_(std::move(params)) {
  setObjectName(QStringLiteral("ticket_detail_sheet"));
  // build() adds its content to this layout, so it has to exist before the first build is
  // requested.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

void openTicketDetailSheet(ProviderContainer& container, QWidget* context, TicketDetailParams params) {
  ProviderContainer* c = &container;
  showTicketDetailBottomSheet(context, [c, &params](QWidget* route) -> QWidget* {
    QPointer<ui::ZorvaDialogRoute> sheet(dynamic_cast<ui::ZorvaDialogRoute*>(route));
    TicketDetailParams p = params;
    // Replaces any onClose the caller had set. The guarded pointer turns null once the route is
    // gone, or if the route is of another type, and closing then does nothing.
    p.onClose = [sheet] {
      if (sheet) sheet->pop();
    };
    return new QeltBottomSheetScaffold(new TicketDetailBottomSheet(*c, std::move(p)), false);
  });
}

void TicketDetailBottomSheet::openAttachment(const TicketLogAttachmentDisplayItem& item) {
  // The sheet goes first, so the metadata view never lies under it.
  auto open = params_.onOpenDiagnosticMetadata;
  // Closing may lead to the end of this widget, so the open callback was copied to a local first
  // and params_ is not read again afterwards.
  if (params_.onClose) params_.onClose();
  if (open) open(item);
}

void TicketDetailBottomSheet::build() {
  const auto t = watch(translationsProvider);
  const auto& texts = t->pages().ticket();
  const auto& c = colorsOf(this);
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 12, 0, 24);
  column->setSpacing(0);
  auto* title = sheetLabel(texts.detail().title(), textOf(this).heading2, c.textPrimary, body);
  title->setObjectName(QStringLiteral("ticket_detail_title"));
  column->addWidget(title);
  column->addSpacing(12 + 16);
  column->addWidget(detailItem(texts.detail().type(), params_.category, *t, this, "ticket_detail_category"));
  column->addSpacing(16);
  column->addWidget(detailItem(texts.detail().description(), params_.description, *t, this,
                               "ticket_detail_description"));
  column->addSpacing(16);
  column->addWidget(sheetLabel(texts.detail().image(), textOf(this).subtitle, c.textPrimary, body));
  column->addSpacing(8);
  if (params_.images.isEmpty()) {
    auto* none = sheetLabel(texts.detail().emptyImage(), textOf(this).body, c.textTertiary, body);
    none->setObjectName(QStringLiteral("ticket_detail_no_images"));
    column->addWidget(none);
  } else {
    auto* grid = new QWidget(body);
    grid->setObjectName(QStringLiteral("ticket_detail_images"));
    auto* g = new WrapLayout(grid, 8);
    for (int i = 0; i < params_.images.size(); ++i) {
      TicketImageThumbnailParams tp;
      tp.source = params_.images[i];
      tp.size = QSize(kThumb, kThumb);
      // Passed on for each picture, so one flag from the first message governs all its thumbnails.
      tp.allowLocalSource = params_.localImagesAllowed;
      auto* thumb = new TicketImageThumbnail(tp);
      ui::ZorvaCardParams cp;
      cp.child = thumb;
      // The tap handler keeps its own copies of the list and the callback and does not reach back
      // into the sheet. The index i belongs to exactly this list, so the list handed to the
      // gallery must keep the same order and length.
      const QStringList images = params_.images;
      auto gallery = params_.onOpenGallery;
      cp.onTap = [images, gallery, i] {
        // Warm the cache with the network entries; not awaited.
        startTask("ticket_detail_bottom_sheet: precacheNetworkImages",
                  TicketImageCache::precacheNetworkImages(images, std::nullopt));
        if (gallery) gallery(images, i);
      };
      // Counted from one for the listener: the picture at index 0 is read out as number 1.
      cp.semanticLabel = texts.detail().image() + QStringLiteral(" %1").arg(i + 1);
      // A clear front over the picture: hover and press lay white over it.
      ui::ZorvaBoxDecoration front;
      front.color = QColor(Qt::transparent);
      front.radius = kSheetThumbRadius;
      cp.decoration = front;
      cp.decorationLayer = ui::ZorvaCardDecorationLayer::foreground;
      QColor hover = c.white, pressed = c.white;
      hover.setAlphaF(0.18);
      pressed.setAlphaF(0.32);
      cp.hoverColor = hover;
      cp.pressedColor = pressed;
      auto* card = new ui::ZorvaCard(std::move(cp), grid);
      card->setObjectName(QStringLiteral("ticket_detail_image_%1").arg(i));
      card->setFixedSize(kThumb, kThumb);
      g->addWidget(card);
    }
    column->addWidget(grid);
  }
  column->addSpacing(16);
  TicketDiagnosticAttachmentsSectionParams sp;
  sp.title = texts.diagnostic().detail().title();
  sp.emptyText = texts.diagnostic().detail().empty();
  sp.items = params_.diagnosticAttachments;
  sp.onItemTap = [this](const TicketLogAttachmentDisplayItem& item) { openAttachment(item); };
  auto* attachments = new TicketDiagnosticAttachmentsSection(std::move(sp), body);
  attachments->setObjectName(QStringLiteral("ticket_detail_attachments"));
  column->addWidget(attachments);
  column->addStretch(1);
  // Always scrollable and bouncing, like the other sheets' lists.
  auto* scroll = new ScrollView();
  scroll->setObjectName(QStringLiteral("ticket_detail.scroll"));
  scroll->engine().setPhysics(QeltBouncingScrollPhysics::overAlwaysScrollable());
  // The sheet's own white shows through.
  body->setAutoFillBackground(false);
  scroll->setContent(body);
  // The old content is hidden and detached at once, which also takes it out of the layout, so two
  // contents never share the sheet. Its deletion waits for the event loop, because a rebuild may
  // start from a handler of one of its own children.
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = scroll;
  layout()->addWidget(scroll);
}

}  // namespace zorva
