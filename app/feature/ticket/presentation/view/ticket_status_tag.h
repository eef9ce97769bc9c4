#pragma once
// The conversation status of a ticket as a small rounded tag.
#include <QColor>
#include <QString>
#include <QWidget>

#include "core/model/enums.h"

namespace zorva {

class Translations;
struct TicketModel;
struct QeltColorSystem;

struct TicketStatusLook {
  QString text;
  QColor background;
  QColor foreground;

  bool operator==(const TicketStatusLook&) const = default;
  // The compact page names a closed ticket "Resolved", the desktop page
  // "Finished"; the colours are the same in both.
  static TicketStatusLook forTicket(const TicketModel& ticket, const Translations& t, const QeltColorSystem& c,
                                    bool desktop);
};

class TicketStatusTag : public QWidget {
 public:
  explicit TicketStatusTag(TicketStatusLook look, QWidget* parent = nullptr);
  const TicketStatusLook& look() const { return look_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font() const;
  TicketStatusLook look_;
};

}  // namespace zorva
