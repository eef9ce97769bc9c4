#pragma once
// A vertical scroll view over one content widget, driven by the scroll
// engine: the content is as wide as the view and as tall as it asks for.
#include <QWidget>

#include "platform/ui/scroll_engine.h"

namespace zorva {

class ScrollView : public QWidget {
 public:
  explicit ScrollView(QWidget* parent = nullptr, Clock& clock = Clock::system());

  // Takes ownership; replaces (and deletes) the previous content.
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }
  ScrollEngine& engine() { return *engine_; }
  double contentHeight() const;

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout();
  void place();

  QWidget* content_ = nullptr;
  ScrollEngine* engine_;
  Subscription moved_;
};

}  // namespace zorva
