#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/enum/enum_meta.h"

namespace zorva {

// How a domain rule matches: the domain and its subdomains, or itself only.
ZORVA_ENUM(SplitTunnelingRuleScope, includeSubdomains, exact)

// One destination whose traffic is meant to bypass the VPN. An empty id marks
// a rule that was never saved. Rules are found by id; they have no value
// equality.
struct SplitTunnelingRule {
  QString id;
  QString domainOrIp;
  QString note;
  bool enabled = true;
  SplitTunnelingRuleScope scope = SplitTunnelingRuleScope::includeSubdomains;

  // "*.example.com" for a rule that includes subdomains.
  QString displayDomain() const {
    return scope == SplitTunnelingRuleScope::includeSubdomains ? "*." + domainOrIp : domainOrIp;
  }
};

// The service's state after a read or change; its own copy of the list.
struct SplitTunnelingSnapshot {
  bool enabled = false;
  std::vector<SplitTunnelingRule> rules;
};

struct SplitRoutingCheckResult {
  bool bypassesVpn = false;
  std::optional<SplitTunnelingRule> matchedRule;
};

// The counts are display figures; an import reads only the rules.
struct SplitRuleImportPreview {
  int foundCount = 0;
  int newCount = 0;
  int mergedCount = 0;
  std::vector<SplitTunnelingRule> rules;
};

}  // namespace zorva
