#pragma once
// One row of the rules list, drawn in one piece (a list holds up to 100):
// icon and destination, note, status badge; the edit button is its only child.
#include <QWidget>
#include <functional>

namespace zorva {

struct SplitTunnelingRule;
class Translations;

constexpr int kManageRuleRowHeight = 48;

class ManageRuleRow : public QWidget {
 public:
  ManageRuleRow(const SplitTunnelingRule& rule, const Translations& t, std::function<void()> onTap,
                QWidget* parent);
  void setEditButton(QWidget* b);

 protected:
  void resizeEvent(QResizeEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void layoutEdit();
  QString domain_, note_, status_;
  bool enabled_;
  std::function<void()> onTap_;
  QWidget* edit_ = nullptr;
};

}  // namespace zorva
