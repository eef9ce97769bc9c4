#pragma once

#include "feature/split_tunneling/data/split_tunneling_service.h"

namespace zorva {

// The rules live in memory for the life of the process, seeded with sample
// rules; nothing reaches the tunnel, the database or the backend.
class MockSplitTunnelingService : public SplitTunnelingService {
 public:
  static constexpr int maxRules = 100;

  MockSplitTunnelingService();

  QCoro::Task<Result<SplitTunnelingSnapshot>> load() override;
  QCoro::Task<Result<SplitTunnelingSnapshot>> updateEnabled(bool enabled) override;
  QCoro::Task<Result<SplitTunnelingSnapshot>> saveRule(SplitTunnelingRule rule) override;
  QCoro::Task<Result<SplitTunnelingSnapshot>> deleteRules(QSet<QString> ids) override;
  QCoro::Task<Result<SplitTunnelingSnapshot>> importRules(SplitRuleImportPreview preview) override;
  QCoro::Task<Result<SplitRuleImportPreview>> previewImport(QString sharedId) override;
  QCoro::Task<Result<QString>> createShareId(QSet<QString> ids) override;
  QCoro::Task<Result<SplitRoutingCheckResult>> checkRouting(QString destination) override;

  // Trimmed, lower case, one leading "*." removed.
  static QString normalize(const QString& text);
  static bool matches(const SplitTunnelingRule& rule, const QString& normalizedDestination);

 private:
  SplitTunnelingSnapshot snapshot() const { return {enabled_, rules_}; }
  QString takeId() { return "mock-" + QString::number(nextId_++); }

  bool enabled_ = true;
  std::vector<SplitTunnelingRule> rules_;
  int nextId_ = 100;
};

}  // namespace zorva
