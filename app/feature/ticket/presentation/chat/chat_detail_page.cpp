/*
 * Shows one ticket's chat: the message list, the field to write in, image sending and the upload
 * of diagnostic data. build() watches the ticket and upload controllers and picks a loading, error
 * or chat page; for the chat it makes a compact or desktop shell, then fills the list through
 * builder and key functions that work on a snapshot of the messages. User actions go to the
 * controllers, whose new state comes back through build(). The longer flows are static coroutines
 * that hold the page in a QPointer and check it after waiting, since the page can be closed at any
 * time.
 */
#include "feature/ticket/presentation/chat/chat_detail_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "component/asset/svg_image.h"
#include "component/button/qelt_icon_button.h"
#include "component/spinner/rotating_spinner.h"
#include "components/button/zorva_icon_button.h"
#include "components/navigation/zorva_breadcrumb.h"
#include "core/app_info/app_info.h"
#include "core/error/failure.h"
#include "core/localization/date_time_formatter.h"
#include "core/localization/translations_provider.h"
#include "core/responsive/window_size_class.h"
#include "core/theme/styled_label.h"
#include "core/theme/theme_accessor.h"
#include "core/toast/toasts.h"
#include "feature/ticket/presentation/chat/chat_bubble.h"
#include "feature/ticket/presentation/chat/chat_message_grouping.h"
#include "feature/ticket/presentation/chat/chat_message_list.h"
#include "feature/ticket/presentation/chat/composer_backdrop.h"
#include "feature/ticket/presentation/controller/ticket_chat_detail_controller.h"
#include "feature/ticket/presentation/controller/ticket_diagnostic_upload_controller.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_upload_status_card.h"
#include "feature/ticket/presentation/diagnostic/ticket_log_attachment_display_item.h"
#include "feature/ticket/presentation/image/ticket_attachment_picker.h"
#include "feature/ticket/presentation/image/ticket_image_cache.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_message.h"
#include "feature/user/presentation/user_controller.h"
#include "foundation/theme/zorva_semantic_theme_data.h"
#include "gen/assets.gen.h"
#include "gen/translations.h"
#include "platform/async/detached_task.h"
#include "platform/state/async_providers.h"

namespace zorva {

namespace {

// Side of a chat image in logical pixels, turned into device pixels when images are loaded ahead
// of time.
constexpr int kBubbleImageUnits = 200;

// Always plain text, so markup in a title or an error message is shown as typed and not
// interpreted.
QLabel* chatLabel(const QString& text, const AppTextStyle& style, const QColor& color, QWidget* parent) {
  return styledLabel(text, style, color, parent, {.plainText = true});
}

// The compact field: grows with its text; Enter sends, Shift+Enter breaks
// the line.
class ChatInputEdit : public QPlainTextEdit {
 public:
  // Scroll bars are off because the field grows instead. Each change of text calls updateGeometry,
  // which makes the surrounding layout ask sizeHint again; without that the field would keep its
  // first height.
  explicit ChatInputEdit(std::function<void()> onSubmit, QWidget* parent)
      : QPlainTextEdit(parent), onSubmit_(std::move(onSubmit)) {
    setObjectName(QStringLiteral("chat_input"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setViewportMargins(8, 10, 8, 10);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { updateGeometry(); });
  }
  // For a plain text document the height is counted in lines, not pixels, so it is multiplied by
  // the line spacing. Three lines at a spacing of 20 give 60 + 23 = 83; an empty field counts as
  // one line.
  QSize sizeHint() const override {
    const int lines = std::max(1, int(document()->size().height()));
    return {200, lines * fontMetrics().lineSpacing() + 21 + 2};
  }
  QSize minimumSizeHint() const override { return {80, fontMetrics().lineSpacing() + 23}; }

 protected:
  // Covers both the main Return key and the one on the number pad. With Shift held the event goes
  // on to the base class, which breaks the line; otherwise it ends here, so no line break enters
  // the text.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
      if (onSubmit_) onSubmit_();
      e->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    // The outline is painted by the parent, which gets no event of its own when this field gains
    // or loses the focus.
    if (parentWidget()) parentWidget()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusOutEvent(e);
    if (parentWidget()) parentWidget()->update();
  }

 private:
  std::function<void()> onSubmit_;
};

// The outline around the compact field; darker while it has the focus.
class InputOutline : public QWidget {
 public:
  explicit InputOutline(QWidget* parent) : QWidget(parent) {}
  // Set by the shell once the field exists; while null, the outline is drawn as unfocused.
  QWidget* field = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = colorsOf(this);
    const bool focused = field && field->hasFocus();
    p.setPen(QPen(focused ? c.textPrimary : c.border, 1));
    p.setBrush(Qt::white);
    // The inset of half a pixel centres the one-pixel pen on whole pixels, so the line stays sharp
    // and is not cut at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// The desktop composer's controls, floating over the list's bottom edge on
// the pill that the area lays beneath them.
class DesktopComposer : public QWidget {
 public:
  explicit DesktopComposer(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("desktop_ticket_composer"));
    // FloatingArea reads this height to place the composer and its backdrop, so it has to be fixed
    // before the first placement.
    setFixedHeight(52);
  }
};

// Holds the list and lays the composer, on its backdrop, over its bottom edge.
// Backdrop and composer belong to the page, so that the shadow falling right
// and down is not cut off square at this area's edges.
class FloatingArea : public QWidget {
 public:
  // Takes the list as its own child but gives backdrop and composer to the page. The two calls to
  // raise set the stacking: list lowest, then backdrop, then composer.
  FloatingArea(QWidget* list, QWidget* composer, QWidget* page)
      : QWidget(page), list_(list), composer_(composer) {
    list_->setParent(this);
    backdrop_ = new ComposerBackdrop(page);
    composer_->setParent(page);
    backdrop_->raise();
    composer_->raise();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    list_->setGeometry(rect());
    place();
  }
  // Backdrop and composer are siblings positioned in page coordinates, so they do not follow when
  // the area moves without changing size.
  void moveEvent(QMoveEvent*) override { place(); }

 private:
  // Puts both along the bottom edge, converted into the parent's coordinates. An area at (8, 100)
  // of 600 by 500 with a composer 52 high gives a rectangle at (8, 548) of 600 by 52. The area's
  // parent must be the page that also holds the other two, or the coordinates would not match.
  void place() {
    const QPoint at = mapTo(parentWidget(), QPoint(0, height() - composer_->height()));
    const QRect bottom(at, QSize(width(), composer_->height()));
    backdrop_->setGeometry(bottom);
    composer_->setGeometry(bottom);
  }

  QWidget* list_;
  QWidget* backdrop_;
  QWidget* composer_;
};

// A one-pixel line, drawn 1.2 times as wide so that it reaches past both edges.
class FullDivider : public QWidget {
 public:
  explicit FullDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // At a width of 400 this is 40, so the fill runs from -40 to 440 and the widget's own bounds
    // cut it off.
    const int extra = int(width() * 0.1);
    p.fillRect(QRect(-extra, 0, width() + 2 * extra, 1), colorsOf(this).border);
  }
};

// Without a border the background is made transparent; with one, the button keeps its default
// background.
QWidget* iconButton(SvgGenImage icon, double iconSize, std::function<void()> onTap, const QString& name,
                    const QString& label, QWidget* parent, std::optional<ui::ZorvaBorder> border = std::nullopt) {
  QeltIconButtonParams ip;
  ip.child.image = icon;
  ip.child.size = QSizeF(iconSize, iconSize);
  ip.onTap = std::move(onTap);
  ip.border = border;
  if (!border) ip.backgroundColor = Qt::transparent;
  auto* b = new QeltIconButton(ip, parent);
  b->setObjectName(name);
  b->setAccessibleName(label);
  return b;
}

QString errorTextOf(const AsyncError& e) { return ErrorValue(e.exception).text(); }

}  // namespace

// Leaves the page with an empty layout and asks for a build, which puts the first content in.
// desktopAtStart picks the layout until the page is visible and has a width to measure.
ChatDetailPage::ChatDetailPage(ProviderContainer& container, std::int64_t ticketId, ChatDetailActions actions,
                               bool desktopAtStart, QWidget* parent)
    : ConsumerWidget(container, parent), ticketId_(ticketId), actions_(std::move(actions)), desktop_(desktopAtStart) {
  setObjectName(QStringLiteral("chat_detail"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  requestBuild();
}

// At most one of the two fields exists at a time, since buildShell clears both before making one.
// On the loading and error pages there is none, and the text is empty.
QString ChatDetailPage::inputText() const {
  if (desktopInput_) return desktopInput_->text();
  if (compactInput_) return compactInput_->toPlainText();
  return {};
}

// Does nothing when no field exists.
void ChatDetailPage::setInputText(const QString& text) {
  if (desktopInput_) desktopInput_->setText(text);
  if (compactInput_) compactInput_->setPlainText(text);
}

QWidget* ChatDetailPage::input() const {
  if (desktopInput_) return desktopInput_;
  return compactInput_;
}

// Asks for a build only when the width crosses the desktop limit; ordinary resizing is left to the
// layouts.
void ChatDetailPage::resizeEvent(QResizeEvent* e) {
  ConsumerWidget::resizeEvent(e);
  const bool wide = QeltWindowSizeClass::fromContext(this).isDesktopWidth();
  if (wide != desktop_) {
    desktop_ = wide;
    requestBuild();
  }
}

void ChatDetailPage::mousePressEvent(QMouseEvent* e) {
  // A tap that no control takes drops the field's focus.
  if (QWidget* field = input(); field && field->hasFocus()) field->clearFocus();
  ConsumerWidget::mousePressEvent(e);
}

// Swaps the page's only child. The old content is hidden and detached at once, so it leaves the
// layout before the new one enters, but it is deleted later, because the call may come from a
// handler of one of its own widgets.
void ChatDetailPage::replaceContent(QWidget* next) {
  if (content_) {
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  content_ = next;
  if (!next) return;
  layout()->addWidget(next);
  // Placed and shown now rather than on the next turn of the event loop: the
  // list inside builds its items at once, and at the width it keeps.
  if (isVisible()) {
    layout()->activate();
    next->show();
  }
}

// Runs again whenever a watched provider changes or a build is requested, so it has to be cheap
// when little has changed. The spinner is kept while loading goes on, the shell is kept while its
// inputs are the same, and the list is refilled only for a new shell, ticket or upload state.
void ChatDetailPage::build() {
  const auto t = watch(translationsProvider);
  const auto value = watch(ticketChatDetailControllerProvider(ticketId_));
  const auto upload = watch(ticketDiagnosticUploadControllerProvider(diagnosticScope()));
  // Measured only when the page is visible with a real width; before that the earlier value
  // stands.
  if (width() > 0 && isVisible()) desktop_ = QeltWindowSizeClass::fromContext(this).isDesktopWidth();
  QPalette pal = palette();
  pal.setColor(QPalette::Window,
               desktop_ ? ui::ZorvaSemanticThemeData::of(this).surface : colorsOf(this).white);
  setPalette(pal);

  const TicketModel* ticket = value.valueOrNull();
  // The spinner shows only when there is no ticket at all. A reload that still has the old ticket
  // keeps the chat on screen, together with the typed text.
  if (!ticket && value.isLoading()) {
    if (pageCase_ != QLatin1String("loading")) {
      pageCase_ = QStringLiteral("loading");
      auto* page = new QWidget();
      page->setObjectName(QStringLiteral("chat_detail_loading"));
      auto* column = new QVBoxLayout(page);
      column->addWidget(new RotatingSpinner(32, 32, std::nullopt, 2.5, true, page), 0, Qt::AlignCenter);
      // List and fields are children of the content about to be removed, so the references are
      // cleared before the swap.
      list_ = nullptr;
      compactInput_ = nullptr;
      desktopInput_ = nullptr;
      replaceContent(page);
    }
    return;
  }
  // Reached when loading has ended without a ticket. An error that comes while an older ticket is
  // still held does not lead here; the chat stays.
  if (!ticket) {
    pageCase_ = QStringLiteral("error");
    const auto* error = value.errorOrNull();
    auto* label = chatLabel("Error: " + (error ? errorTextOf(*error) : QString()), textOf(this).body,
                            colorsOf(this).textSecondary, nullptr);
    label->setObjectName(QStringLiteral("chat_detail_error"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    list_ = nullptr;
    compactInput_ = nullptr;
    desktopInput_ = nullptr;
    replaceContent(label);
    return;
  }
  pageCase_ = QStringLiteral("chat");
  // Has to come before preheat and fillList, which both read from fallbacks_ for this ticket.
  fallbacks_.sync(*ticket);
  preheat(*ticket);
  const QString title = ticket->getIssueTypeText(*t);
  bool fresh = false;
  // A new shell is needed when there is no list yet, as after the loading or error page, or when
  // the layout, the translations object or the title differs from what the present shell was built
  // with.
  if (!list_ || shellDesktop_ != desktop_ || shellTranslations_ != t.get() || shellTitle_ != title) {
    buildShell(*t, title);
    fresh = true;
  }
  // Worked out before the early return and read by fillList, which adds one item at the end when
  // it is true.
  diagnosticBubble_ = shouldRenderDiagnosticUpload(*ticket, upload);
  // A build that changes nothing the list shows keeps its items.
  if (!fresh && shownTicket_ == *ticket && shownUpload_ == upload) return;
  shownTicket_ = *ticket;
  shownUpload_ = upload;
  fillList(*ticket, *t);
}

// Decides whether the upload has a bubble of its own. It does from the start of an upload until a
// message carrying the same attachment id turns up in the ticket, so the user never sees the same
// upload twice. Without an id yet, for example while still uploading, there is nothing to compare
// and the bubble shows.
bool ChatDetailPage::shouldRenderDiagnosticUpload(const TicketModel& ticket,
                                                  const TicketDiagnosticUploadState& state) const {
  if (state.status == TicketDiagnosticUploadStatus::idle) return false;
  if (!state.attachmentId) return true;
  // Once a message carries the attachment, the message shows it.
  for (const auto& m : ticket.messages)
    if (m.logAttachments)
      for (const auto& a : *m.logAttachments)
        if (a.id == *state.attachmentId) return false;
  return true;
}

// Replaces the shell while carrying over what the user would miss: the typed text, the focus and
// the scroll position. This lets a window be resized across the desktop limit in the middle of a
// sentence.
void ChatDetailPage::buildShell(const Translations& t, const QString& title) {
  // These three values are read first, because the fields are cleared below and the old list goes
  // with the old shell.
  const QString draft = inputText();
  const bool hadFocus = input() && input()->hasFocus();
  const int scroll = list_ ? list_->verticalScrollBar()->value() : 0;
  compactInput_ = nullptr;
  desktopInput_ = nullptr;
  QWidget* shell = desktop_ ? desktopShell(t, title) : compactShell(t, title);
  replaceContent(shell);
  shellDesktop_ = desktop_;
  shellTranslations_ = &t;
  shellTitle_ = title;
  setInputText(draft);
  // Focus is set after the new shell is in the page and the draft is back in the field.
  if (hadFocus && input()) input()->setFocus();
  if (scroll > 0) {
    QPointer<ChatMessageList> list = list_;
    // The new list is still empty here, as fillList runs only after this method returns, so a
    // scroll value set now would be cut to the empty range. The QPointer covers the case that this
    // list is gone by then.
    QTimer::singleShot(0, this, [list, scroll] {
      if (list) list->verticalScrollBar()->setValue(scroll);
    });
  }
}

// Lays out title bar, list, divider and input row from top to bottom. The list has the only
// stretch, so it gives up height as the field grows.
QWidget* ChatDetailPage::compactShell(const Translations& t, const QString& title) {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("chat_detail_compact"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(page);
  bar->setObjectName(QStringLiteral("chat_app_bar"));
  bar->setFixedHeight(44);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 0, 16, 0);
  barRow->addWidget(iconButton(assets::svg::back, 20, actions_.onBack, "chat_back", "Back", bar));
  auto* heading = chatLabel(title, textOf(this).title, colorsOf(this).textPrimary, bar);
  heading->setObjectName(QStringLiteral("chat_title"));
  heading->setAlignment(Qt::AlignCenter);
  barRow->addWidget(heading, 1);
  // Handlers hold a QPointer rather than this, so one that runs late finds null instead of a
  // deleted page.
  QPointer<ChatDetailPage> self(this);
  barRow->addWidget(iconButton(
      assets::svg::moreHorizontal, 20,
      [self] {
        if (self)
          self->debouncer_.call([self] {
            if (self) startTask("chat_detail_page: runTicketActions", runTicketActions(self));
          });
      },
      "chat_more_actions", t.pages().ticket().moreActions(), bar));
  column->addWidget(bar);

  list_ = new ChatMessageList(page);
  column->addWidget(list_, 1);
  column->addWidget(new FullDivider(page));
  column->addSpacing(8);

  auto* inputRow = new QHBoxLayout();
  inputRow->setContentsMargins(16, 0, 16, 8);
  inputRow->setSpacing(8);
  auto* outline = new InputOutline(page);
  auto* outlineLayout = new QVBoxLayout(outline);
  outlineLayout->setContentsMargins(1, 1, 1, 1);
  compactInput_ = new ChatInputEdit([self] { if (self) self->handleSendMessage(); }, outline);
  compactInput_->setPlaceholderText(t.pages().ticket().inputPlaceholder());
  compactInput_->setAccessibleName(t.pages().ticket().inputPlaceholder());
  compactInput_->setFont(textOf(this).body.font());
  compactInput_->setCursorWidth(2);
  outline->field = compactInput_;
  outlineLayout->addWidget(compactInput_);
  // Bottom alignment for field and camera button keeps the button beside the last line when the
  // field grows upwards.
  inputRow->addWidget(outline, 1, Qt::AlignBottom);
  ui::ZorvaBorder border;
  border.color = colorsOf(this).border;
  border.width = 1;
  inputRow->addWidget(iconButton(
                          assets::svg::camera, 20,
                          [self] {
                            if (self) startTask("chat_detail_page: runImagePick", runImagePick(self));
                          },
                          "chat_camera", t.pages().ticket().attachImage(), page, border),
                      0, Qt::AlignBottom);
  column->addLayout(inputRow);
  return page;
}

// Lays out breadcrumb, title row and the floating area with list and composer. The input is a
// single-line QLineEdit here, so Return needs no key handling of its own, unlike in the compact
// shell.
QWidget* ChatDetailPage::desktopShell(const Translations& t, const QString& title) {
  auto* page = new QWidget();
  page->setObjectName(QStringLiteral("chat_detail_desktop"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(8, 24, 24, 24);
  column->setSpacing(0);
  QPointer<ChatDetailPage> self(this);

  ui::ZorvaBreadcrumbParams bp;
  bp.items = {t.pages().ticket().helpCenter(), t.pages().desktopProfile().support(), title};
  // Index 0 is the help centre and 1 the ticket list. The last entry is the open ticket itself,
  // and a tap on it does nothing.
  bp.onItemTap = [self](int i) {
    if (!self) return;
    if (i == 0 && self->actions_.onHelpCentre) self->actions_.onHelpCentre();
    if (i == 1 && self->actions_.onTicketList) self->actions_.onTicketList();
  };
  bp.onBack = actions_.onBack;
  auto* crumbs = new ui::ZorvaBreadcrumb(bp, page);
  crumbs->setObjectName(QStringLiteral("desktop_ticket_chat_breadcrumb"));
  column->addWidget(crumbs);
  column->addSpacing(8);

  auto* titleRow = new QWidget(page);
  titleRow->setFixedHeight(44);
  auto* titleLayout = new QHBoxLayout(titleRow);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  auto* heading = chatLabel(title, textOf(this).heading1, colorsOf(this).textPrimary, titleRow);
  heading->setObjectName(QStringLiteral("desktop_ticket_chat_title"));
  titleLayout->addWidget(heading, 1);
  ui::ZorvaIconButtonParams more;
  more.icon = new SvgImage(assets::svg::moreHorizontal, QSizeF(20, 20));
  more.label = t.pages().ticket().moreActions();
  more.size = 44;
  more.borderRadius = 22;
  more.showTooltip = true;
  more.onPressed = [self] {
    if (self)
      self->debouncer_.call([self] {
        if (self) startTask("chat_detail_page: runTicketActions", runTicketActions(self));
      });
  };
  auto* moreButton = new ui::ZorvaIconButton(more, titleRow);
  moreButton->setObjectName(QStringLiteral("desktop_ticket_chat_actions"));
  moreButton->setAccessibleName(more.label);
  titleLayout->addWidget(moreButton);
  column->addWidget(titleRow);
  column->addSpacing(24);

  // Made without a parent, like the composer below; FloatingArea gives both their parents.
  list_ = new ChatMessageList();
  list_->setObjectName(QStringLiteral("desktop_ticket_chat_messages"));
  // Extra room at the end lets the last message scroll clear of the composer that covers the
  // list's bottom edge.
  list_->setBottomPadding(kDesktopListPadding);

  auto* composer = new DesktopComposer();
  auto* row = new QHBoxLayout(composer);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(0);
  // Captures by reference, which holds because it is called only within this method; the tap
  // handler is moved into the button.
  auto makeButton = [&](SvgGenImage icon, const QString& label, const char* name, std::function<void()> tap) {
    ui::ZorvaIconButtonParams ip;
    ip.icon = new SvgImage(icon, QSizeF(20, 20));
    ip.label = label;
    ip.showTooltip = true;
    ip.onPressed = std::move(tap);
    auto* b = new ui::ZorvaIconButton(ip, composer);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(label);
    return b;
  };
  row->addWidget(makeButton(assets::svg::desktopTicketAdd, t.pages().ticket().attachImage(),
                            "desktop_ticket_attach", [self] {
                              if (self) startTask("chat_detail_page: runImagePick", runImagePick(self));
                            }));
  row->addSpacing(12);
  desktopInput_ = new QLineEdit(composer);
  desktopInput_->setObjectName(QStringLiteral("desktop_ticket_input"));
  desktopInput_->setFrame(false);
  desktopInput_->setPlaceholderText(t.pages().ticket().inputPlaceholder());
  desktopInput_->setAccessibleName(t.pages().ticket().inputPlaceholder());
  desktopInput_->setFont(textOf(this).body.font());
  desktopInput_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
  connect(desktopInput_, &QLineEdit::returnPressed, this, [self] {
    if (self) self->handleSendMessage();
  });
  row->addWidget(desktopInput_, 1);
  row->addSpacing(8);
  row->addWidget(makeButton(assets::svg::desktopTicketSend, t.pages().ticket().sendMessage(), "desktop_ticket_send",
                            [self] {
                              if (self) self->handleSendMessage();
                            }));
  // Takes all the height that is left, so the composer stays at the bottom of the page.
  column->addWidget(new FloatingArea(list_, composer, page), 1);
  return page;
}

// Hands the list a count, a function that builds the item at an index and a function that gives
// its key. Items are in message order: a submission header first on compact, then the messages,
// then the upload bubble if there is one.
void ChatDetailPage::fillList(const TicketModel& ticket, const Translations& t) {
  // Uses the layout the shell was built for, so bubbles and shell agree.
  const bool desktop = shellDesktop_;
  // Number of items before the first message. On compact, index 1 is message 0; on desktop there
  // is no header and the indexes are equal.
  const int offset = desktop ? 0 : 1;
  // Builder and key can be called after this method returns, so they share one unchanging copy of
  // the messages and not a reference to the ticket.
  const auto messages = std::make_shared<const std::vector<TicketMessageModel>>(ticket.messages);
  const QDateTime created = ticket.createdAt;
  std::optional<QString> avatar;
  // A plain read: a change of the user's picture alone does not cause a build, and the new one
  // appears with the next fill.
  if (const auto user = container().read(userControllerProvider); user.hasValue() && user.valueOrNull())
    avatar = user.valueOrNull()->avatarPath;
  QPointer<ChatDetailPage> self(this);
  auto* translations = &t;
  std::function<QWidget*(int, int)> builder = [self, messages, offset, desktop, created, translations, avatar](int index, int width) -> QWidget* {
    if (index < offset) {
      auto* header = new QWidget();
      header->setObjectName(QStringLiteral("chat_submission_header"));
      auto* column = new QVBoxLayout(header);
      column->setContentsMargins(0, 16, 0, 24);
      column->setSpacing(4);
      const QColor hint = colorsOf(self).textTertiary;
      auto* done = chatLabel(translations->pages().ticket().issueSubmitted(), textOf(self).caption, hint, header);
      auto* when = chatLabel(DateTimeFormatter::format(created.toLocalTime(), std::nullopt, true),
                             textOf(self).caption, hint, header);
      column->addWidget(done, 0, Qt::AlignHCenter);
      column->addWidget(when, 0, Qt::AlignHCenter);
      return header;
    }
    const std::size_t i = std::size_t(index - offset);
    const TicketMessageModel& m = (*messages)[i];
    ChatBubbleParams p;
    p.isSupport = m.senderType == SenderType::support;
    p.isUser = m.senderType == SenderType::user;
    p.content = TicketDiagnosticMessage::withoutSummary(m.content);
    p.time = DateTimeFormatter::format(m.createdAt.toLocalTime(), std::nullopt, true);
    p.images = ChatImageFallbacks::shownImages(m);
    p.imageFallbacks = self->fallbacks_.fallbacksFor(m);
    // Grouping looks at neighbouring messages, so it needs the whole list and the position, not
    // just the message.
    p.isFirstInGroup = ChatMessageGrouping::isFirstInGroup(*messages, i);
    p.isLastInGroup = ChatMessageGrouping::isLastInGroup(*messages, i);
    p.localStatus = m.localStatus;
    p.desktop = desktop;
    // Only a message written here may name local files.
    p.localImagesAllowed = m.id < 0 && m.localStatus.has_value();
    p.userAvatar = avatar;
    p.availableWidth = width;
    // The retry handler may fire long after this fill, so it holds its own copy of the message to
    // send again.
    const TicketMessageModel copy = m;
    p.onRetry = [self, copy] {
      if (!self) return;
      self->debouncer_.call([self, copy] {
        if (!self) return;
        auto controller = self->container().read(ticketChatDetailControllerProvider(self->ticketId_).notifier());
        startTask("chat_detail_page: retryMessage", controller->retryMessage(copy));
      });
    };
    const QStringList images = p.images;
    p.onOpenImage = [self, images](int at) {
      if (!self) return;
      // Whole pictures for the gallery, not awaited.
      startTask("chat_detail_page: precacheNetworkImages",
                TicketImageCache::precacheNetworkImages(images, std::nullopt));
      if (self->actions_.openGallery) self->actions_.openGallery(images, at);
    };
    // Diagnostic files of a stored message appear as finished cards, one per attachment. Their
    // status is fixed to completed with full progress, and a tap opens the details taken from the
    // message text.
    if (m.logAttachments && !m.logAttachments->empty()) {
      auto* cards = new QWidget();
      cards->setObjectName(QStringLiteral("chat_attachment_cards"));
      auto* column = new QVBoxLayout(cards);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(8);
      for (const auto& a : *m.logAttachments) {
        const auto item = TicketLogAttachmentDisplayItem::make(a.id, a.createdAt, m.content, *translations);
        const DiagnosticMetadata metadata = item.metadata;
        column->addWidget(new DiagnosticUploadStatusCard(DiagnosticUploadCopy::from(*translations),
                                                         DiagnosticUploadPresentationStatus::completed, 1.0,
                                                         [self, metadata] {
                                                           if (self) self->showSavedDiagnosticMetadata(metadata);
                                                         },
                                                         {}, cards));
      }
      // The bubble becomes the owner of the cards when it is constructed.
      p.attachment = cards;
    }
    auto* bubble = new ChatBubble(std::move(p), *translations);
    bubble->setProperty("messageId", QVariant::fromValue<qlonglong>(m.id));
    return bubble;
  };
  // The key holds what changes a bubble's look besides its content: id, local status and the two
  // run flags. Message 42 with no local status, first but not last in its run, gives 42:-1:10.
  // When a newer message extends the run the last flag changes, and so does the key of the message
  // before it.
  std::function<QString(int)> key = [messages, offset](int index) -> QString {
    if (index < offset) return QStringLiteral("header");
    const std::size_t i = std::size_t(index - offset);
    const auto& m = (*messages)[i];
    return QStringLiteral("%1:%2:%3%4")
        .arg(m.id)
        .arg(m.localStatus ? int(*m.localStatus) : -1)
        .arg(ChatMessageGrouping::isFirstInGroup(*messages, i))
        .arg(ChatMessageGrouping::isLastInGroup(*messages, i));
  };
  const int messageItems = int(messages->size()) + offset;
  int count = messageItems;
  // Adds the running, failed or just finished upload as one more item, by wrapping builder and
  // key: indexes below messageItems go to the earlier functions, the one after them is the upload.
  if (diagnosticBubble_) {
    ++count;
    // The state is copied into the functions, so the item shows the upload as it was at this fill;
    // a change of state leads to a new build and a new fill.
    const auto state = container().read(ticketDiagnosticUploadControllerProvider(diagnosticScope()));
    const QString started = DateTimeFormatter::format(
        diagnosticUploadStartedAt_.value_or(QDateTime::currentDateTime()), std::nullopt, true);
    // The present function is copied before builder is replaced, since the new one has to call it.
    auto inner = builder;
    builder = [inner, self, messageItems, state, started, translations, desktop, avatar](int index,
                                                                                      int width) -> QWidget* {
      if (index < messageItems) return inner(index, width);
      ChatBubbleParams p;
      p.isUser = true;
      p.time = started;
      p.desktop = desktop;
      p.userAvatar = avatar;
      p.availableWidth = width;
      const auto status = presentationStatusOf(state.status);
      std::function<void()> retry;
      // Only a failed upload gets a retry handler; in other states the card receives an empty one.
      if (status == DiagnosticUploadPresentationStatus::failed)
        retry = [self] {
          if (self) startTask("chat_detail_page: runDiagnosticUpload", runDiagnosticUpload(self));
        };
      p.attachment = new DiagnosticUploadStatusCard(
          DiagnosticUploadCopy::from(*translations), status, state.progress,
          [self] {
            if (self)
              startTask("chat_detail_page: showCurrentDiagnosticMetadata",
                        self->showCurrentDiagnosticMetadata());
          },
          retry);
      auto* bubble = new ChatBubble(std::move(p), *translations);
      bubble->setObjectName(QStringLiteral("chat_diagnostic_upload"));
      return bubble;
    };
    auto innerKey = key;
    key = [innerKey, messageItems, state](int index) -> QString {
      if (index < messageItems) return innerKey(index);
      // Carries the status, so moving from one status to the next changes the key, while progress
      // alone does not.
      return QStringLiteral("diagnostic:%1").arg(int(state.status));
    };
  }
  list_->setItems(count, builder, key);
}

// Loads a ticket's images ahead of time at the width the mobile bubbles need. Runs on every build,
// and ends at once when no addresses are left to load.
void ChatDetailPage::preheat(const TicketModel& ticket) {
  const QStringList urls = fallbacks_.takeUrlsToPreheat(ticket);
  if (urls.isEmpty()) return;
  // 200 logical pixels at a ratio of 1.5 load as 300, so the cached picture is sharp without being
  // larger than needed.
  const int width = int(std::lround(kBubbleImageUnits * devicePixelRatioF()));
  // After the frame, and only while the page is shown.
  QTimer::singleShot(0, this, [urls, width] {
    startTask("chat_detail_page: precacheNetworkImages",
              TicketImageCache::precacheNetworkImages(urls, width));
  });
}

// Shared by the Enter key and the send button. Text of blanks only is not sent and stays in the
// field. Otherwise the field is emptied before the reply starts, so a second Enter right after
// finds nothing to send.
void ChatDetailPage::handleSendMessage() {
  const QString text = inputText().trimmed();
  if (text.isEmpty()) return;
  setInputText(QString());
  auto controller = container().read(ticketChatDetailControllerProvider(ticketId_).notifier());
  startTask("chat_detail_page: replyByUser", controller->replyByUser(text));
}

// The public entry wraps this in a QPointer at once; the static coroutine then never touches the
// page without checking.
QCoro::Task<> ChatDetailPage::handleImagePick() { return runImagePick(QPointer(this)); }

// Picks images, lets the user confirm them in the sender view and sends what was chosen. Leaving
// at any stage, with nothing picked or nothing chosen, ends the flow without a message.
QCoro::Task<> ChatDetailPage::runImagePick(QPointer<ChatDetailPage> page) {
  if (!page) co_return;
  if (QWidget* field = page->input()) field->clearFocus();
  auto picker = page->container().read(ticketAttachmentPickerProvider);
  const auto t = page->container().read(translationsProvider);
  bool failed = false;
  QString failure;
  try {
    const QStringList picked = co_await picker->pickImages(page, kMaxImages);
    if (picked.isEmpty()) co_return;
    // The limit is checked again here because the picker may return more than it was asked for. In
    // that case none are sent and the user is told the limit.
    if (picked.size() > kMaxImages) {
      if (page) showErrorToast(t->pages().ticket().maxImagesError(), page);
      co_return;
    }
    // The page may have closed while the picker was open, so it is tested before its actions are
    // used.
    if (!page || !page->actions_.openImageSender) co_return;
    const auto chosen = co_await page->actions_.openImageSender(picked);
    if (!chosen || chosen->isEmpty() || !page) co_return;
    auto controller = page->container().read(ticketChatDetailControllerProvider(page->ticketId_).notifier());
    co_await controller->sendImage(*chosen);
  } catch (...) {
    // The text is taken inside the handler, where the current exception is still available;
    // logging and the toast follow outside, once the page is known to exist.
    failed = true;
    failure = ErrorValue(std::current_exception()).text();
  }
  if (!failed || !page) co_return;
  page->logger().error("pick Image Error", ErrorValue(failure));
  showErrorToast(t->pages().ticket().imageSelectError(), page);
}

QCoro::Task<> ChatDetailPage::showTicketActions() { return runTicketActions(QPointer(this)); }

QCoro::Task<> ChatDetailPage::uploadDiagnosticInfo() { return runDiagnosticUpload(QPointer(this)); }

// Opens the action sheet and carries out the choice. Without a loaded ticket there is nothing to
// act on, so the sheet does not open.
QCoro::Task<> ChatDetailPage::runTicketActions(QPointer<ChatDetailPage> page) {
  if (!page) co_return;
  const auto value = page->container().read(ticketChatDetailControllerProvider(page->ticketId_));
  if (!value.valueOrNull()) co_return;
  // Copied, because the controller's value may change while the sheet is open; the details view
  // gets the ticket as it was when the sheet opened.
  const TicketModel ticket = *value.valueOrNull();
  const auto t = page->container().read(translationsProvider);
  const auto action = co_await showTicketDiagnosticActionBottomSheet(page, TicketDiagnosticActionCopy::from(*t));
  // No action means the sheet was closed without a choice.
  if (!page || !action) co_return;
  if (*action == TicketDiagnosticAction::uploadDiagnosticInfo) {
    co_await runDiagnosticUpload(page);
  } else if (page->actions_.onShowDetails) {
    page->actions_.onShowDetails(ticket);
  }
}

// Uploads the diagnostic data, then posts a reply that refers to it. The order is fixed: the reply
// needs the attachment id that only a finished upload returns. The bubble's retry handler comes
// here too and runs the whole flow again.
QCoro::Task<> ChatDetailPage::runDiagnosticUpload(QPointer<ChatDetailPage> page) {
  if (!page) co_return;
  ProviderContainer* container = &page->container();
  const auto t = container->read(translationsProvider);
  const auto info = co_await readFuture(*container, appInfoProvider);
  if (!page) co_return;
  const QString scope = page->diagnosticScope();
  auto upload = container->read(ticketDiagnosticUploadControllerProvider(scope).notifier());
  // No wait lies between this check and start(), so two quick taps cannot both get past it. It
  // stands after the app info is read for that reason.
  if (container->read(ticketDiagnosticUploadControllerProvider(scope)).isInProgress()) co_return;
  // Set before the build is requested, because the upload bubble shows it as its time.
  page->diagnosticUploadStartedAt_ = QDateTime::currentDateTime();
  page->requestBuild();
  page->scrollToLatestMessage();
  const auto id = co_await upload->start();
  if (!page) co_return;
  const auto state = container->read(ticketDiagnosticUploadControllerProvider(scope));
  // No id means that nothing was uploaded and no reply is sent. The toast appears only if the
  // controller recorded a failure; otherwise the flow ends quietly.
  if (!id) {
    if (state.failure) showErrorToast(t->pages().ticket().diagnostic().failed(), page);
    co_return;
  }
  // One moment serves both the reference and the printed time, so the two agree. Without a time
  // from the controller, the present one in UTC is used.
  const QDateTime at = state.createdAt.value_or(QDateTime::currentDateTimeUtc());
  TicketDiagnosticMessage message;
  message.reference = TicketDiagnosticMessage::referenceFor(*id, at);
  message.appVersion = info.presentVersion();
  message.deviceAndSystem =
      info.deviceModel + QStringLiteral(" · ") + info.operatingSystem + " " + info.operatingSystemVersion;
  // Held in UTC; written in the device's zone.
  message.generatedAt = DateTimeFormatter::format(at.toLocalTime(), std::nullopt, true);
  const auto& d = t->pages().ticket().diagnostic();
  const QString text = message.toMessage(d.metadata().appVersion(), d.metadata().deviceAndSystem(),
                                         d.message().generatedAt(), d.message().reference(), d.message().title());
  auto chat = container->read(ticketChatDetailControllerProvider(page->ticketId_).notifier());
  // If the reply is not sent, neither the success toast nor the dismissal follows, and the upload
  // keeps its state.
  const bool sent = co_await chat->replyLogAttachment(*id, text);
  if (!page || !sent) co_return;
  upload->dismissCompletedAfterDelay();
  showSuccessToast(d.completed(), page);
}

// Opens the sheet on the next turn of the event loop, after the click that asked for it has been
// handled. The metadata is copied into the handler, so it does not depend on the card that was
// clicked.
void ChatDetailPage::showSavedDiagnosticMetadata(DiagnosticMetadata metadata) {
  QPointer<ChatDetailPage> self(this);
  QTimer::singleShot(0, this, [self, metadata] {
    if (!self) return;
    const auto t = self->container().read(translationsProvider);
    startTask("chat_detail_page: showDiagnosticMetadataBottomSheet",
              showDiagnosticMetadataBottomSheet(self, DiagnosticMetadataCopy::from(*t), metadata));
  });
}

// The same sheet for the upload still in progress, whose details are not yet in any message. They
// are put together from the app info and the controller's state.
QCoro::Task<> ChatDetailPage::showCurrentDiagnosticMetadata() {
  QPointer<ChatDetailPage> page(this);
  // Read before the wait, while the page is known to exist; the local copy is used afterwards.
  const auto state = container().read(ticketDiagnosticUploadControllerProvider(diagnosticScope()));
  const auto info = co_await readFuture(container(), appInfoProvider);
  if (!page) co_return;
  // The state's time is held in UTC; it is shown in the device's zone.
  const QDateTime at = state.createdAt ? state.createdAt->toLocalTime() : QDateTime::currentDateTime();
  page->showSavedDiagnosticMetadata(
      {info.presentVersion(),
       info.deviceModel + QStringLiteral(" · ") + info.operatingSystem + " " + info.operatingSystemVersion,
       DateTimeFormatter::format(at, std::nullopt, true)});
}

// Waits for the next turn of the event loop, since the upload flow calls it directly after asking
// for the build that adds the new bubble. If the list has been deleted by then, nothing happens.
void ChatDetailPage::scrollToLatestMessage() {
  QPointer<ChatMessageList> list = list_;
  QTimer::singleShot(0, this, [list] {
    if (list) list->scrollToEnd();
  });
}

}  // namespace zorva
