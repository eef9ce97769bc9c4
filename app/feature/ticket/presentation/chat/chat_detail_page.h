#pragma once
// The conversation of one ticket: messages oldest first as bubbles grouped
// by sender and time, in a compact form (app bar, submission header, input
// row) or a desktop form (breadcrumb, title row, floating composer) chosen
// by the width at each build. The typed text, the focus, the list position
// and the image pairings survive a switch between the forms.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/logger/logger.h"
#include "core/util/throttler.h"
#include "feature/ticket/presentation/chat/chat_image_fallbacks.h"
#include "feature/ticket/presentation/diagnostic/diagnostic_sheets.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_upload_state.h"
#include "platform/state/consumer_widget.h"

class QLineEdit;
class QPlainTextEdit;

namespace zorva {

class ChatMessageList;
class Translations;

struct ChatDetailActions {
  std::function<void()> onBack;
  std::function<void()> onHelpCentre;
  std::function<void()> onTicketList;
  // "View request details" of the ticket actions.
  std::function<void(const TicketModel&)> onShowDetails;
  // The preview of picked images; the chosen paths, or none when left.
  std::function<QCoro::Task<std::optional<QStringList>>(QStringList)> openImageSender;
  // The full-screen gallery over a message's images.
  std::function<void(QStringList, int)> openGallery;
};

class ChatDetailPage : public ConsumerWidget, public PresLogger<ChatDetailPage> {
 public:
  static constexpr int kDesktopWidth = 960;
  static constexpr int kMaxImages = 5;
  static constexpr int kDesktopListPadding = 72;

  ChatDetailPage(ProviderContainer& container, std::int64_t ticketId, ChatDetailActions actions,
                 bool desktopAtStart, QWidget* parent = nullptr);

  std::int64_t ticketId() const { return ticketId_; }
  bool isDesktop() const { return desktop_; }
  // "loading", "error" or "chat".
  const QString& pageCase() const { return pageCase_; }
  ChatMessageList* list() const { return list_; }
  QString inputText() const;
  void setInputText(const QString& text);
  QWidget* input() const;
  const ChatImageFallbacks& fallbacks() const { return fallbacks_; }

  // The send of the field's trimmed text; the field empties at once.
  void handleSendMessage();
  QCoro::Task<> handleImagePick();
  // After the frame, animated: the one automatic scroll of the list.
  void scrollToLatestMessage();
  // The more-actions button: the action sheet, then details or an upload.
  QCoro::Task<> showTicketActions();
  QCoro::Task<> uploadDiagnosticInfo();
  // After the frame, while the page is shown: the metadata sheet.
  void showSavedDiagnosticMetadata(DiagnosticMetadata metadata);
  QCoro::Task<> showCurrentDiagnosticMetadata();
  QString diagnosticScope() const { return QStringLiteral("ticket-") + QString::number(ticketId_); }
  bool diagnosticBubbleShown() const { return diagnosticBubble_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void buildShell(const Translations& t, const QString& title);
  QWidget* compactShell(const Translations& t, const QString& title);
  QWidget* desktopShell(const Translations& t, const QString& title);
  void fillList(const TicketModel& ticket, const Translations& t);
  void preheat(const TicketModel& ticket);
  void replaceContent(QWidget* next);
  static QCoro::Task<> runImagePick(QPointer<ChatDetailPage> page);
  static QCoro::Task<> runTicketActions(QPointer<ChatDetailPage> page);
  static QCoro::Task<> runDiagnosticUpload(QPointer<ChatDetailPage> page);
  bool shouldRenderDiagnosticUpload(const TicketModel& ticket, const TicketDiagnosticUploadState& state) const;

  std::int64_t ticketId_;
  ChatDetailActions actions_;
  bool desktop_;
  QString pageCase_;
  ChatImageFallbacks fallbacks_;
  Debouncer debouncer_{Milliseconds(100)};
  QWidget* content_ = nullptr;
  ChatMessageList* list_ = nullptr;
  QPlainTextEdit* compactInput_ = nullptr;
  QLineEdit* desktopInput_ = nullptr;
  QString shellTitle_;
  const Translations* shellTranslations_ = nullptr;
  bool shellDesktop_ = false;
  std::optional<QDateTime> diagnosticUploadStartedAt_;
  bool diagnosticBubble_ = false;
  std::optional<TicketModel> shownTicket_;
  std::optional<TicketDiagnosticUploadState> shownUpload_;
};

}  // namespace zorva
