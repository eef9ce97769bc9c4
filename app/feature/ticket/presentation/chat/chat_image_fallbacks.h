#pragma once
// Pairs the remote copies of the user's uploaded images with the local files
// that were sent, so a bubble keeps showing the local picture while its
// backend copy loads. Pairings live as long as the chat page; a failed
// message keeps its own local files and its paths never pair.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "feature/ticket/data/model/ticket_model.h"

namespace zorva {

class ChatImageFallbacks {
 public:
  static constexpr int kMaxPreheated = 12;

  // "http" at the start (so "https" too) is remote; any other non-empty
  // entry is a local path.
  static bool isRemote(const QString& entry) { return entry.startsWith(QLatin1String("http")); }
  // The message's non-empty image entries, in order.
  static QStringList shownImages(const TicketMessageModel& message);

  void sync(const TicketModel& ticket);
  // One entry per shown image: the local path it pairs with, or none.
  std::vector<std::optional<QString>> fallbacksFor(const TicketMessageModel& message) const;
  // The URLs not yet handed to the pre-cache, earliest first, taking at most
  // 12 over the page's life; they count as handed over once returned.
  QStringList takeUrlsToPreheat(const TicketModel& ticket);

  std::size_t pendingCount() const { return pending_.size(); }
  const QHash<QString, QString>& pairs() const { return fallbacks_; }

 private:
  struct Pending {
    QString localPath;
    QDateTime createdAt;
  };
  std::deque<Pending> pending_;
  QHash<QString, QString> fallbacks_;
  QSet<QString> preheated_;
};

}  // namespace zorva
