#pragma once
// A view that distant views can find by a tag: flights start at and land on
// the views registered here. One view per tag, the last registered wins; a
// view registers after the event loop's next turn (the first frame after it
// was made) and removes its tag when it goes, whichever view the tag held.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zorva {

class AnimationTarget : public QWidget {
 public:
  static inline const QString kLuckyWheelContainer = QStringLiteral("lucky_wheel_container");
  static inline const QString kQeltCoin = QStringLiteral("qelt_coin");
  static inline const QString kProfileInviteButton = QStringLiteral("profile_invite_button");
  static inline const QString kWheelPaw = QStringLiteral("wheel_paw");

  // `child` (optional) fills the target; without one the target is its own box.
  AnimationTarget(QString tag, QWidget* child, QWidget* parent = nullptr);
  ~AnimationTarget() override;

  // The view registered under `tag`, or null.
  static QWidget* getKey(const QString& tag);
  const QString& tag() const { return tag_; }
  QWidget* child() const { return child_; }
  QSize sizeHint() const override;

 private:
  QString tag_;
  QPointer<QWidget> child_;
};

}  // namespace zorva
