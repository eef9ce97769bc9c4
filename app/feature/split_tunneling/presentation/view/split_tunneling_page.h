#pragma once
// The desktop split-tunnelling page: the feature switch, an overview of the
// first rules, the full rules list and a selection mode for sharing and
// deleting. Every change but the switch goes through the dialogs.
#include <QPointer>
#include <QSet>
#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/state/consumer_widget.h"

namespace zorva {

class RoutePageRegistry;

class SplitTunnelingPage : public ConsumerWidget {
 public:
  enum class SelectionAction { share, remove };

  // `leave` closes the page (a pop when there is one).
  SplitTunnelingPage(ProviderContainer& container, std::function<void()> leave, QWidget* parent = nullptr);

  // "loading", "error", "overview", "rules" or "selection".
  QString viewName() const { return viewName_; }
  const QSet<QString>& selectedIds() const { return selected_; }

  void manageRules();
  void leaveManageRules();
  void startSelection();
  void cancelSelection();
  void toggleAll(bool on);
  void toggleSelected(const QString& id, bool on);
  QCoro::Task<> completeSelection(SelectionAction action);

 protected:
  void build() override;

 private:
  QWidget* buildOverview();
  QWidget* buildRules();
  QWidget* buildSelection();
  QWidget* header(const QStringList& crumbs, std::function<void(int)> onTap, std::function<void()> onBack,
                  const QString& title, QWidget* trailing);

  std::function<void()> leave_;
  bool managing_ = false;
  bool selecting_ = false;
  QSet<QString> selected_;
  QString viewName_;
  QPointer<QWidget> content_;
};

void registerSplitTunnelingPage(RoutePageRegistry& registry);

}  // namespace zorva
