#pragma once
// The surface of desktop dialogs: a rounded panel with a close button, a
// one-line title, scrollable content and a row of actions.
#include <QWidget>
#include <functional>
#include <optional>

#include "foundation/theme/zorva_modal_theme_data.h"

class QScrollArea;

namespace zorva::ui {

class ZorvaRoundAction;

enum class ZorvaModalSize { small, medium, large };

struct ZorvaModalParams {
  QString title;
  QWidget* content = nullptr;  // owned once set
  QWidget* secondaryAction = nullptr;
  QWidget* primaryAction = nullptr;
  QWidget* leadingAction = nullptr;
  std::function<void()> onClose;
  ZorvaModalSize size = ZorvaModalSize::small;
  std::optional<double> height;
  std::optional<QString> closeLabel;  // the localized close-button text when absent
  std::optional<ZorvaTextStyle> titleStyle;
  std::optional<double> titleSpacing;
  std::optional<ZorvaInsets> contentPadding;
};

class ZorvaModal : public QWidget {
 public:
  explicit ZorvaModal(ZorvaModalParams params, QWidget* parent = nullptr);
  const ZorvaModalParams& params() const { return p_; }
  ZorvaRoundAction* closeButton() const { return close_; }
  QScrollArea* contentScroll() const { return scroll_; }
  const ZorvaModalSizeStyle& sizeStyle() const;
  // Recomputes the modal's size from its content, within `room` when set.
  void updateSize();
  void setRoom(std::optional<QSize> room);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  double naturalHeight() const;
  ZorvaModalParams p_;
  std::optional<QSize> room_;
  QWidget* header_;
  QWidget* block_;
  QWidget* actions_;
  QScrollArea* scroll_;
  QScrollArea* actionStrip_;
  ZorvaRoundAction* close_;
};

}  // namespace zorva::ui
