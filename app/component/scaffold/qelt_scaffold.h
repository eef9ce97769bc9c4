#pragma once
// A full page: the app bar (a back-button bar by default), a background
// (white) and the body kept `insets` from the edges (20 left and right, 0 at
// the top, the bottom padding rule at the bottom).
#include <QWidget>
#include <optional>

#include "foundation/theme/zorva_values.h"
#include "platform/time/clock.h"

namespace zorva {

class QeltAppBar;

struct QeltScaffoldParams {
  QWidget* appBar = nullptr;  // owned; none: a QeltAppBar with its defaults
  std::optional<ui::ZorvaInsets> insets;
  QWidget* body = nullptr;  // owned
  std::optional<QColor> backgroundColor;
};

class QeltScaffold : public QWidget {
 public:
  explicit QeltScaffold(QeltScaffoldParams params, QWidget* parent = nullptr, Clock& clock = Clock::system());
  QWidget* appBar() const { return appBar_; }
  QWidget* body() const { return p_.body; }
  ui::ZorvaInsets insets() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QeltScaffoldParams p_;
  QWidget* appBar_;
};

}  // namespace zorva
