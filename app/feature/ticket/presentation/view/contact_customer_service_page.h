#pragma once
// The ticket list: the compact page under a snap header, or the desktop page
// with breadcrumb, title and cards; the form is chosen at each build by the
// window width (960), the list state stays in the controller.
#include <QPointer>
#include <cstdint>
#include <functional>

#include "platform/state/consumer_widget.h"

namespace zorva {

struct ContactCustomerServiceActions {
  std::function<void()> onBack;
  std::function<void()> onCreate;
  // desktop: the desktop chat route is wanted.
  std::function<void(std::int64_t ticketId, bool desktop)> onOpen;
  std::function<void()> onHelpCentre;
};

class ContactCustomerServicePage : public ConsumerWidget {
 public:
  static constexpr int kDesktopWidth = 960;

  ContactCustomerServicePage(ProviderContainer& container, ContactCustomerServiceActions actions,
                             bool desktopAtStart, QWidget* parent = nullptr);

  bool isDesktopForm() const { return desktop_; }
  // The body's case, for tests: "loading", "error", "progress", "offline",
  // "empty" or "list".
  QString bodyCase() const { return bodyCase_; }

 protected:
  void build() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* buildCompact();
  QWidget* buildDesktop();
  QWidget* compactBody(QString& bodyCase, bool& showBottomButton);
  QWidget* desktopBody(QString& bodyCase);

  ContactCustomerServiceActions actions_;
  bool desktop_ = false;
  QString bodyCase_;
  QPointer<QWidget> content_;
};

}  // namespace zorva
