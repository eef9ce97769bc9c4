#pragma once
// What a shell layout is given: the branches of the shell route, each a page
// stack of its own, and the means to switch between them. The layout places
// branchStacks() where the pages go (beside a rail, above a tab bar); the
// router keeps filling it.
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

namespace zorva {

class NavigationShell : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual int branchCount() const = 0;
  virtual int currentIndex() const = 0;
  // Shows the branch with its last page stack, or, with initialLocation (or
  // when it was never shown), its root location. The current index does
  // nothing unless initialLocation asks to reset it.
  virtual void goBranch(int index, bool initialLocation = false) = 0;
  // One page stack (QStackedWidget) per branch, built when first shown and
  // kept while another branch shows.
  virtual QWidget* branchStacks() const = 0;
  // The location the shell shows now (/Home, /Profile/settings, ...).
  virtual QString currentLocation() const = 0;

 signals:
  void currentIndexChanged(int index);
  void currentLocationChanged(const QString& location);
};

// Builds the layout around the branches: the returned widget must contain
// shell.branchStacks(). The default passes the branch stacks through.
using ShellBuilder = std::function<QWidget*(NavigationShell& shell)>;

inline QWidget* passThroughShell(NavigationShell& shell) { return shell.branchStacks(); }

}  // namespace zorva
