/*
 * Converts a ticket and its messages between DTO, database row and JSON, and derives the texts
 * shown for it. The conversation status is not stored: it is worked out from the closed flag and
 * the last message on each call. Status and issue type are first mapped to translation keys, which
 * the given Translations then turns into text. The reverse lookup from label to issue type
 * compares against those same texts, so both directions need the same locale.
 */
#include "feature/ticket/data/model/ticket_model.h"

#include "gen/translations.h"

namespace zorva {
namespace {

// The last type leaves the switch by break and shares the final return, so a value outside the
// enum also gets the "other" key instead of running off the end.
const char* issueTypeKey(IssueType type) {
  switch (type) {
    case IssueType::downloadAndInstall:
      return "pages.ticket.categories.downloadInstall";
    case IssueType::signupAndLogin:
      return "pages.ticket.categories.registerLogin";
    case IssueType::connection:
      return "pages.ticket.categories.connection";
    case IssueType::deviceManagement:
      return "pages.ticket.categories.deviceManagement";
    case IssueType::accountManagement:
      return "pages.ticket.categories.accountManagement";
    case IssueType::membership:
      return "pages.ticket.categories.membership";
    case IssueType::subscriptionAndPayment:
      return "pages.ticket.categories.subscriptionPayment";
    case IssueType::feedback:
      return "pages.ticket.categories.feedback";
    case IssueType::praise:
      return "pages.ticket.categories.praise";
    case IssueType::businessCooperation:
      return "pages.ticket.categories.businessCooperation";
    case IssueType::others:
      break;
  }
  return "pages.ticket.categories.other";
}

// As in issueTypeKey, the last case shares the final return, which also covers a value outside the
// enum.
const char* statusKey(TicketConversationStatus s) {
  switch (s) {
    case TicketConversationStatus::processing:
      return "pages.ticket.status.processing";
    case TicketConversationStatus::waitingReply:
      return "pages.ticket.status.waitingReply";
    case TicketConversationStatus::replied:
      return "pages.ticket.status.replied";
    case TicketConversationStatus::resolved:
      break;
  }
  return "pages.ticket.status.resolved";
}

}  // namespace

QString TicketModel::toString() const {
  QStringList parts;
  for (const auto& m : messages) parts << m.toString();
  return "TicketModel(id: " + QString::number(id) + ", userId: " + QString::number(userId) +
         ", issueType: " + enumName(issueType) + ", closed: " + (closed ? "true" : "false") +
         ", createdFromApp: " + (createdFromApp ? (*createdFromApp ? "true" : "false") : "null") +
         ", createdAt: " + json::isoString(createdAt) + ", updatedAt: " + json::isoString(updatedAt) +
         ", messages: [" + parts.join(", ") + "])";
}

json::OrderedJson TicketModel::toJson() const {
  json::OrderedJson j;
  j["id"] = id;
  j["userId"] = userId;
  j["issueType"] = json::str(wireName(issueType));
  j["closed"] = closed;
  // Written only when known: false appears in the JSON, while an unset value leaves the key out.
  if (createdFromApp) j["createdFromApp"] = *createdFromApp;
  j["createdAt"] = json::str(json::isoString(createdAt));
  j["updatedAt"] = json::str(json::isoString(updatedAt));
  j["messages"] = json::OrderedJson::array();
  for (const auto& m : messages) j["messages"].push_back(m.toJson());
  return j;
}

TicketModel TicketModel::fromDto(const TicketDto& d) {
  // The fields are filled by position and the messages start out empty; the loop below then adds
  // them in the DTO's order, which status() depends on.
  TicketModel m{d.id, d.userId, d.issueType, d.closed, d.createdFromApp, d.createdAt, d.updatedAt, {}};
  m.messages.reserve(d.messages.size());
  for (const auto& message : d.messages) m.messages.push_back(TicketMessageModel::fromDto(message));
  return m;
}

TicketModel TicketModel::fromTicket(const db::Ticket& r, std::vector<TicketMessageModel> messages) {
  return {r.id, r.userId, r.issueType, r.closed, r.createdFromApp, r.createdAt, r.updatedAt, std::move(messages)};
}

db::TicketsCompanion TicketModel::toCompanion() const {
  // The messages are not carried over; each one has its own toCompanion.
  db::TicketsCompanion c;
  c.id = id;
  c.userId = userId;
  c.issueType = issueType;
  c.closed = closed;
  c.createdFromApp = createdFromApp;
  c.createdAt = createdAt;
  c.updatedAt = updatedAt;
  return c;
}

// The order of the checks matters: closed wins over whatever the messages say, and back() needs a
// list that is not empty. Only the last message counts, so the list must run from oldest to
// newest. A user message followed by a support reply gives replied; one more user message gives
// waitingReply.
TicketConversationStatus TicketModel::status() const {
  if (closed) return TicketConversationStatus::resolved;
  if (messages.empty()) return TicketConversationStatus::processing;
  if (messages.back().senderType == SenderType::user) return TicketConversationStatus::waitingReply;
  return TicketConversationStatus::replied;
}

QString TicketModel::getStatusText(const Translations& t) const { return t.text(statusKey(status())); }

QString TicketModel::getIssueTypeText(const Translations& t) const {
  return IssueTypeTexts::getLocalizedText(issueType, t);
}

QString IssueTypeTexts::getLocalizedText(IssueType type, const Translations& t) {
  return t.text(issueTypeKey(type));
}

std::vector<std::pair<QString, IssueType>> IssueTypeTexts::buildTypeMap(const Translations& t) {
  std::vector<std::pair<QString, IssueType>> out;
  for (IssueType type : enumValues<IssueType>()) {
    // These two types are left out of the choices but still have labels, so a ticket that already
    // carries one can be displayed.
    if (type == IssueType::praise || type == IssueType::businessCooperation) continue;
    out.emplace_back(getLocalizedText(type, t), type);
  }
  return out;
}

// Searches all enum values, including the two that buildTypeMap leaves out. The comparison is
// exact and case-sensitive, and if two types had the same label in a locale, the first in enum
// order would win. A label made in another locale usually ends up as others.
IssueType IssueTypeTexts::fromLocalizedText(const QString& text, const Translations& t) {
  for (IssueType type : enumValues<IssueType>()) {
    if (getLocalizedText(type, t) == text) return type;
  }
  return IssueType::others;
}

}  // namespace zorva
