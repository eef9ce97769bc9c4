#pragma once
// The membership history as a section of its host's scrolling page: the
// skeleton on the first load, "Failed to load" on an error (also over a list
// shown before), more than 5 entries as a list, 0 to 5 in one block at least
// as tall as the window (the empty form without entries), and the loading
// indicator while a further page loads.
#include <QString>

#include "platform/state/consumer_widget.h"
#include "platform/time/clock.h"

namespace zorva {

class MembershipHistoryList : public ConsumerWidget {
 public:
  static constexpr int kShortList = 5;
  static constexpr int kSkeletonEntries = 5;

  explicit MembershipHistoryList(ProviderContainer& container, QWidget* parent = nullptr,
                                 Clock& clock = Clock::system());

  // "skeleton", "error", "empty", "short" or "list".
  const QString& form() const { return form_; }
  int entryCount() const { return entries_; }
  bool showsLoadingMore() const { return loadingMore_; }

 protected:
  void build() override;

 private:
  Clock* clock_;
  QWidget* body_ = nullptr;
  QString form_;
  int entries_ = 0;
  bool loadingMore_ = false;
};

}  // namespace zorva
