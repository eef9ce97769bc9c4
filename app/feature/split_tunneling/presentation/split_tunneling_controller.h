#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "core/error/result.h"
#include "feature/split_tunneling/data/split_tunneling_service.h"
#include "feature/split_tunneling/presentation/split_tunneling_state.h"
#include "platform/state/async_providers.h"

namespace zorva {

// The one holder of the split-tunnelling state. Changes go to the service and
// the state becomes the snapshot it returns; a failure shows one error toast
// and leaves the state as it was (false or none tells the caller).
class SplitTunnelingController : public AsyncNotifier<SplitTunnelingState> {
 public:
  QCoro::Task<SplitTunnelingState> build() override;

  QCoro::Task<bool> setEnabled(bool enabled);
  QCoro::Task<bool> saveRule(SplitTunnelingRule rule);
  QCoro::Task<bool> deleteRules(QSet<QString> ids);
  QCoro::Task<bool> importRules(SplitRuleImportPreview preview);
  QCoro::Task<std::optional<SplitRuleImportPreview>> previewImport(QString sharedId);
  QCoro::Task<std::optional<QString>> createShareId(QSet<QString> ids);
  QCoro::Task<std::optional<SplitRoutingCheckResult>> checkRouting(QString destination);
  void dismissReminder();

  // A domain name of two or more labels or a dotted IPv4 address.
  static bool isValidDestination(const QString& destination);

  AsyncValue<SplitTunnelingState> current() const { return state(); }

 private:
  std::shared_ptr<SplitTunnelingService> service() const { return ref().read(splitTunnelingServiceProvider); }
  QCoro::Task<bool> apply(QCoro::Task<Result<SplitTunnelingSnapshot>> pending);
  template <typename T>
  QCoro::Task<std::optional<T>> readResult(QCoro::Task<Result<T>> pending);
  void showActionFailure(const Failure& failure) const;
};

extern const AsyncNotifierProvider<SplitTunnelingController> splitTunnelingControllerProvider;

}  // namespace zorva
