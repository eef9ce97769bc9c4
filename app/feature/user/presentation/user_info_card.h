#pragma once
// The profile page's card of the signed-in user: avatar, name and the
// "Account settings" link; a tap anywhere on it opens the user centre.
#include <QPointer>

#include "platform/state/consumer_widget.h"

class QLabel;

namespace zorva {

class SvgImage;

class UserInfoCard : public ConsumerWidget {
 public:
  explicit UserInfoCard(ProviderContainer& container, QWidget* parent = nullptr);
  bool linkPressed() const { return linkPressed_; }
  bool skeletonShown() const { return skeleton_; }
  QString shownName() const;
  // The colour the link's text and arrow are drawn in now.
  QColor linkColor() const;

 protected:
  void build() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void setLinkPressed(bool pressed);
  void open();
  QRect linkRect() const;

  // Outlives rebuilds: a press that is down while the user changes stays shown.
  bool linkPressed_ = false;
  bool skeleton_ = false;
  QPointer<QWidget> body_;
  QPointer<QWidget> linkRow_;
  QPointer<QLabel> name_;
  QPointer<QLabel> link_;
  QPointer<SvgImage> arrow_;
};

}  // namespace zorva
