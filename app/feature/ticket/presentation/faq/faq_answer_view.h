#pragma once
// An FAQ answer as markdown, sized to its content and not selectable. A link
// to "contact_support" opens the create-ticket screen; other links do nothing.
#include <QString>
#include <QWidget>
#include <functional>

namespace zorva {

class FaqAnswerView : public QWidget {
 public:
  static inline const QString kContactSupport = QStringLiteral("contact_support");

  FaqAnswerView(const QString& markdown, bool desktop, std::function<void()> onContactSupport,
                QWidget* parent = nullptr);

  // What a tap on a link to `target` does.
  void tapLink(const QString& target);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* doc_ = nullptr;
  std::function<void()> onContactSupport_;
};

}  // namespace zorva
