#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/error/result.h"
#include "feature/split_tunneling/data/split_tunneling_rule.h"
#include "platform/state/provider.h"

namespace zorva {

// Reads and changes the bypass rules. Never throws: failures come back as
// error results.
class SplitTunnelingService {
 public:
  virtual ~SplitTunnelingService() = default;
  virtual QCoro::Task<Result<SplitTunnelingSnapshot>> load() = 0;
  virtual QCoro::Task<Result<SplitTunnelingSnapshot>> updateEnabled(bool enabled) = 0;
  virtual QCoro::Task<Result<SplitTunnelingSnapshot>> saveRule(SplitTunnelingRule rule) = 0;
  virtual QCoro::Task<Result<SplitTunnelingSnapshot>> deleteRules(QSet<QString> ids) = 0;
  virtual QCoro::Task<Result<SplitTunnelingSnapshot>> importRules(SplitRuleImportPreview preview) = 0;
  virtual QCoro::Task<Result<SplitRuleImportPreview>> previewImport(QString sharedId) = 0;
  virtual QCoro::Task<Result<QString>> createShareId(QSet<QString> ids) = 0;
  virtual QCoro::Task<Result<SplitRoutingCheckResult>> checkRouting(QString destination) = 0;
};

class UnsupportedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Whether the build offers split tunnelling: every environment but prod.
extern const Provider<bool> splitTunnelingAvailableProvider;
// The in-memory service; throws UnsupportedError where the feature is not
// offered.
extern const Provider<std::shared_ptr<SplitTunnelingService>> splitTunnelingServiceProvider;

}  // namespace zorva
