#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/model/leaf_log_level.h"
#include "feature/node/data/models/server_model.h"
#include "feature/tunnel/data/leaf_runtime_platform.h"
#include "platform/state/provider.h"

namespace zorva {

// What one configuration text is made of, besides the proxy line.
struct LeafConfigInputs {
  LeafLogLevel logLevel = LeafLogLevel::info;
  LeafRuntimePlatform platform = LeafRuntimePlatform::windows;
  // The tunnel-core log folder; written only where the core logs to files.
  QString logFolder;
  bool proxyMode = false;
  // Lower case as stored; may be empty.
  QString countryCode;
  // Absent: no [Env] section.
  std::optional<QString> assetLocation;
  bool operator==(const LeafConfigInputs&) const = default;
};

// Renders the leaf core's configuration: [General], [Env] when there is an
// asset location, and [Proxy]; LF line ends and one final LF.
class LeafConfigGenerator {
 public:
  constexpr LeafConfigGenerator() = default;

  // The whole text for a server. Throws UnsupportedNodeProtocolFailure for a
  // server it cannot run (also one whose values would add lines or items),
  // std::invalid_argument for a VLESS server without its Reality key or id.
  static QCoro::Task<QString> generate(Ref ref, ServerModel server, bool windowsServiceFallback = false);
  static QString proxyLine(const ServerModel& server);
  // The cipher name the core reads, with a hyphen before the key size.
  static QString cipherName(ShadowsocksEncryption encryption);

  // Reads the settings that every generation uses afresh.
  static QCoro::Task<LeafConfigInputs> readInputs(Ref ref, bool windowsServiceFallback);
  // Throws std::invalid_argument for a value that would break out of its line.
  static QString render(const LeafConfigInputs& inputs, const QString& proxyLine);

 private:
  static QString shadowsocksProxyLine(const ShadowsocksServer& server);
  static QString vlessProxyLine(const V2rayServer& server);
};

// True when the text can stand inside one configuration line: no line
// breaks and no other control characters.
bool isSingleConfigLine(const QString& text);

}  // namespace zorva
