#pragma once
// Shares the user's invite link: the stored short link, else one generated
// by the backend. Only an absolute http or https address with a host is
// handed to the share facility; anything else is logged and answered with an
// error toast. One run at a time: presses while a run waits for the link or
// for the share sheet do nothing, so an empty link is asked for once.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/state/container_handle.h"


namespace zorva {

class ProviderContainer;

class InviteLinkShare {
 public:
  explicit InviteLinkShare(ProviderContainer& container) : container_(&container) {}

  bool isRunning() const { return *running_; }
  // context: the view that shares (its window anchors the sheet); a run ends
  // quietly when it is gone by the time the link is known.
  void start(QWidget* context, std::optional<QString> storedLink);
  static bool isShareableLink(const QString& link);

 private:
  static QCoro::Task<> run(ContainerHandle container, QPointer<QWidget> context,
                           std::optional<QString> storedLink, std::shared_ptr<bool> running);
  static QCoro::Task<> shareText(ProviderContainer& container, QPointer<QWidget> context, QString text);

  ProviderContainer* container_;
  std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
};

}  // namespace zorva
