#pragma once
// Decides app-wide whether the focused widget shows its focus outline: only
// focus that keyboard navigation moved (Tab, Backtab, arrow keys) does. Focus
// set by a click, by code when a page or dialog opens, or by the toolkit when
// the focused widget disappears shows none.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zorva::ui {

class ZorvaFocusHighlight : public QObject {
  Q_OBJECT
 public:
  // The one tracker, watching the application's events from its first use.
  static ZorvaFocusHighlight& instance();

  // True while `widget` holds the focus and that focus came from navigation.
  static bool isHighlighted(const QWidget* widget);

  // Marks the focused `widget` as reached by navigation: for widgets that move
  // an inner focus with their own keys and then take the focus themselves.
  void highlight(QWidget* widget);

 signals:
  void highlightChanged(QWidget* widget, bool highlighted);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ZorvaFocusHighlight();
  void setHighlighted(QWidget* widget);
  void announce(QWidget* widget, bool highlighted);
  void onFocusIn(QWidget* widget, Qt::FocusReason reason);
  void armUntilIdle(bool& flag);

  QPointer<QWidget> highlighted_;
  // The last widget that was highlighted, restored when its window comes back.
  QPointer<QWidget> remembered_;
  bool navigationKey_ = false;
  bool focusedWidgetHiding_ = false;
};

}  // namespace zorva::ui
