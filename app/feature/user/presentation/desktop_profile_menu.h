#pragma once
// The small menu of the desktop rail's profile destination: "Profile" and
// "Log out". It does not open, place or close itself; its host does.
#include <QWidget>
#include <functional>

namespace zorva {

namespace ui {
class ZorvaCard;
}

struct DesktopProfileMenuParams {
  QString profileLabel;
  QString logoutLabel;
  std::function<void()> onProfile;
  std::function<void()> onLogout;
};

class DesktopProfileMenu : public QWidget {
 public:
  static constexpr QSize kSize{180, 96};
  static constexpr QSize kItemSize{164, 36};

  explicit DesktopProfileMenu(DesktopProfileMenuParams params, QWidget* parent = nullptr);
  ui::ZorvaCard* profileItem() const { return profile_; }
  ui::ZorvaCard* logoutItem() const { return logout_; }
  QSize sizeHint() const override { return kSize; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DesktopProfileMenuParams p_;
  ui::ZorvaCard* profile_;
  ui::ZorvaCard* logout_;
};

}  // namespace zorva
