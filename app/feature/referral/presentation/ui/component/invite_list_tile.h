#pragma once
// One invited friend: the empty-person avatar, the masked address and the
// reward status as a coloured badge. The badge keeps its look inside a
// skeleton; the avatar there becomes a grey circle.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace zorva {

struct InviteListTileParams {
  QString email;
  QString statusText;
  QColor statusColor;
};

class InviteListTile : public QWidget {
 public:
  explicit InviteListTile(InviteListTileParams params, QWidget* parent = nullptr);
  const InviteListTileParams& params() const { return p_; }
  QLabel* titleLabel() const { return title_; }
  QLabel* badge() const { return badge_; }

 private:
  InviteListTileParams p_;
  QLabel* title_;
  QLabel* badge_;
};

}  // namespace zorva
