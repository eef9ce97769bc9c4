/*
 * Pairs the remote images of a user's messages with the local files they were sent from, by order
 * and time. sync() queues local paths while messages are sending and moves them into the pairings
 * that fallbacksFor() reads, so sync() has to run first.
 */
#include "feature/ticket/presentation/chat/chat_image_fallbacks.h"

#include <QUrl>

namespace zorva {

// Empty entries are dropped, so indexes follow this filtered list, not message.images.
QStringList ChatImageFallbacks::shownImages(const TicketMessageModel& message) {
  QStringList out;
  if (!message.images) return out;
  for (const auto& entry : *message.images)
    if (!entry.isEmpty()) out << entry;
  return out;
}

void ChatImageFallbacks::sync(const TicketModel& ticket) {
  QSet<QString> failed;
  for (const auto& m : ticket.messages) {
    if (m.localStatus != TicketMessageLocalStatus::sendFailed) continue;
    for (const auto& entry : shownImages(m))
      if (!isRemote(entry)) failed.insert(entry);
  }
  // Paths of failed sends leave the queue first; otherwise they would be paired with the next
  // remote image.
  std::erase_if(pending_, [&](const Pending& p) { return failed.contains(p.localPath); });
  QSet<QString> known;
  for (const auto& p : pending_) known.insert(p.localPath);

  for (const auto& m : ticket.messages) {
    const QStringList images = shownImages(m);
    if (m.localStatus == TicketMessageLocalStatus::sending) {
      for (const auto& entry : images) {
        if (isRemote(entry) || known.contains(entry)) continue;
        pending_.push_back({entry, m.createdAt});
        known.insert(entry);
      }
    }
    if (pending_.empty() || m.senderType != SenderType::user) continue;
    for (const auto& entry : images) {
      // An image already paired is skipped, so repeated syncs don't use up another queued path.
      if (!isRemote(entry) || fallbacks_.contains(entry)) continue;
      if (pending_.empty()) break;
      // Images older than the queue's front can't come from that send: with a path queued at
      // 10:00, a 9:59 message is passed over and a 10:01 one takes it.
      if (m.createdAt < pending_.front().createdAt) continue;
      fallbacks_.insert(entry, pending_.front().localPath);
      pending_.pop_front();
    }
  }
}

std::vector<std::optional<QString>> ChatImageFallbacks::fallbacksFor(const TicketMessageModel& message) const {
  std::vector<std::optional<QString>> out;
  for (const auto& entry : shownImages(message)) {
    const auto it = fallbacks_.constFind(entry);
    // Unpaired images still get a slot, keeping the result aligned with shownImages().
    out.push_back(it == fallbacks_.constEnd() ? std::nullopt : std::optional<QString>(*it));
  }
  return out;
}

QStringList ChatImageFallbacks::takeUrlsToPreheat(const TicketModel& ticket) {
  QStringList taken;
  if (preheated_.size() >= kMaxPreheated) return taken;
  for (const auto& m : ticket.messages) {
    for (const auto& entry : shownImages(m)) {
      // The cap counts URLs over all calls, not per ticket.
      if (preheated_.size() >= kMaxPreheated) return taken;
      const QUrl url(entry);
      const QString scheme = url.scheme();
      if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) continue;
      if (preheated_.contains(entry)) continue;
      preheated_.insert(entry);
      taken << entry;
    }
  }
  return taken;
}

}  // namespace zorva
