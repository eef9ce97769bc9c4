/*
 * Answers the split-tunnelling calls from one list of rules and one on/off flag. Each change edits
 * that state and returns a full copy of it, so a caller replaces what it holds instead of patching
 * it. List order matters: a newly saved rule goes to the front, imported ones go to the end, and
 * the routing check takes the first match from the front. The two providers at the end decide
 * whether the service may be created.
 */
#include "feature/split_tunneling/data/mock_split_tunneling_service.h"

#include <algorithm>

#include "core/app_info/distribution_channel.h"
#include "core/error/app_failures.h"

namespace zorva {

namespace {

using Scope = SplitTunnelingRuleScope;

// Wraps a fixed message as an unexpected infrastructure failure, so a refusal reaches the caller
// as an error result and not as an exception.
template <typename T>
Result<T> refused(const char* text) {
  return Error<T>(InfraFailure::unexpected(ErrorValue(QVariant(QString::fromLatin1(text)))).clone());
}

// Sample ids run from mock-1 to mock-10, below the 100 at which takeId() starts, so generated ids
// can't clash with them.
SplitTunnelingRule seed(int n, const char* domain, const char* note, bool enabled) {
  return {"mock-" + QString::number(n), domain, note, enabled, Scope::includeSubdomains};
}

}  // namespace

MockSplitTunnelingService::MockSplitTunnelingService()
    : rules_{seed(1, "paypal.com", "Banking", true),   seed(2, "whatsapp.com", "Messages", true),
             seed(3, "zoom.us", "Video calls", false), seed(4, "reddit.com", "Community", true),
             seed(5, "office.com", "Work", true),      seed(6, "netflix.com", "Streaming", false),
             seed(7, "openai.com", "AI tools", true),  seed(8, "github.com", "Development", true),
             seed(9, "slack.com", "Work chat", true),  seed(10, "notion.so", "Documents", true)} {}

// Trimming comes first so that a prefix behind blanks is still found: " *.Example.com " becomes
// "example.com".
QString MockSplitTunnelingService::normalize(const QString& text) {
  QString n = text.trimmed().toLower();
  if (n.startsWith(QStringLiteral("*."))) n.remove(0, 2);
  return n;
}

// The destination must already be normalized; only the rule's side is normalized here. The added
// dot keeps the match on a label boundary: "mail.paypal.com" matches "paypal.com", but
// "notpaypal.com" does not.
bool MockSplitTunnelingService::matches(const SplitTunnelingRule& rule, const QString& destination) {
  const QString target = normalize(rule.domainOrIp);
  if (rule.scope == Scope::exact) return destination == target;
  return destination == target || destination.endsWith("." + target);
}

QCoro::Task<Result<SplitTunnelingSnapshot>> MockSplitTunnelingService::load() {
  co_return Success(snapshot());
}

QCoro::Task<Result<SplitTunnelingSnapshot>> MockSplitTunnelingService::updateEnabled(bool enabled) {
  enabled_ = enabled;
  co_return Success(snapshot());
}

// An id already in the list replaces that rule in place; an empty or unknown id adds a rule.
QCoro::Task<Result<SplitTunnelingSnapshot>> MockSplitTunnelingService::saveRule(SplitTunnelingRule rule) {
  // A new rule uses up its number even when it is then refused.
  const QString id = rule.id.isEmpty() ? takeId() : rule.id;
  SplitTunnelingRule stored{id, normalize(rule.domainOrIp), rule.note.trimmed(), rule.enabled, rule.scope};
  auto it = std::find_if(rules_.begin(), rules_.end(), [&](const auto& r) { return r.id == id; });
  if (it != rules_.end()) {
    *it = std::move(stored);
  } else {
    // The limit applies only to additions, so a full list of 100 can still be edited.
    if (static_cast<int>(rules_.size()) >= maxRules)
      co_return refused<SplitTunnelingSnapshot>("Maximum rule count reached");
    rules_.insert(rules_.begin(), std::move(stored));
  }
  co_return Success(snapshot());
}

QCoro::Task<Result<SplitTunnelingSnapshot>> MockSplitTunnelingService::deleteRules(QSet<QString> ids) {
  // Ids that match no rule are ignored, and the call still succeeds.
  std::erase_if(rules_, [&](const auto& r) { return ids.contains(r.id); });
  co_return Success(snapshot());
}

QCoro::Task<Result<SplitTunnelingSnapshot>> MockSplitTunnelingService::importRules(
    SplitRuleImportPreview preview) {
  for (const SplitTunnelingRule& incoming : preview.rules) {
    // A full list ends the import quietly: the rules added so far stay and the result is a
    // success.
    if (static_cast<int>(rules_.size()) >= maxRules) break;
    // The check runs against the growing list, so a destination repeated within the preview is
    // added once.
    const bool present = std::any_of(rules_.begin(), rules_.end(),
                                     [&](const auto& r) { return r.domainOrIp == incoming.domainOrIp; });
    if (present) continue;
    SplitTunnelingRule added = incoming;
    // The preview's own id is replaced, so importing the same preview again later can't bring in a
    // duplicate id.
    added.id = takeId();
    rules_.push_back(std::move(added));
  }
  co_return Success(snapshot());
}

QCoro::Task<Result<SplitRuleImportPreview>> MockSplitTunnelingService::previewImport(QString sharedId) {
  if (sharedId.trimmed().isEmpty()) co_return refused<SplitRuleImportPreview>("Shared ID is required");
  SplitRuleImportPreview preview;
  preview.foundCount = 10;
  preview.newCount = 3;
  preview.mergedCount = 1;
  preview.rules = {{"import-1", "figma.com", "Design tools", true, Scope::includeSubdomains},
                   {"import-2", "trello.com", "Project tracking", true, Scope::includeSubdomains},
                   {"import-3", "1.1.1.1", "DNS", false, Scope::exact}};
  co_return Success(preview);
}

QCoro::Task<Result<QString>> MockSplitTunnelingService::createShareId(QSet<QString> ids) {
  // One known id is enough; an empty set, or one with only unknown ids, is refused.
  const bool known =
      std::any_of(rules_.begin(), rules_.end(), [&](const auto& r) { return ids.contains(r.id); });
  if (!known) co_return refused<QString>("No rules selected");
  co_return Success(QStringLiteral("0123456789000000"));
}

QCoro::Task<Result<SplitRoutingCheckResult>> MockSplitTunnelingService::checkRouting(QString destination) {
  const QString target = normalize(destination);
  SplitRoutingCheckResult result;
  // While the feature is off the default result stands: no bypass and no matched rule.
  if (enabled_) {
    for (const SplitTunnelingRule& r : rules_) {
      if (r.enabled && matches(r, target)) {
        result.bypassesVpn = true;
        result.matchedRule = r;
        break;
      }
    }
  }
  co_return Success(result);
}

const Provider<bool> splitTunnelingAvailableProvider("splitTunnelingAvailableProvider", [](Ref) {
  return BuildConfig::enableSplitTunnelingMock();
});

const Provider<std::shared_ptr<SplitTunnelingService>> splitTunnelingServiceProvider(
    "splitTunnelingServiceProvider", [](Ref ref) -> std::shared_ptr<SplitTunnelingService> {
      // Availability is checked before the service is built, so a reader should consult that
      // provider first or be ready for the throw.
      if (!ref.watch(splitTunnelingAvailableProvider))
        throw UnsupportedError("Split tunneling requires a real service in non-mock builds.");
      return std::make_shared<MockSplitTunnelingService>();
    });

}  // namespace zorva
