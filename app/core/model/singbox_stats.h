/*
 * Holds one snapshot of tunnel traffic as a plain value that can be compared, hashed, and written
 * as JSON or text.
 */
#pragma once

#include <QHashFunctions>
#include <QString>
#include <nlohmann/json.hpp>

namespace zorva {

// Traffic figures of the running tunnel, in the tunnel service's units.
struct SingboxStats {
  qint64 connectionsIn = 0;
  qint64 connectionsOut = 0;
  qint64 uplink = 0;
  qint64 downlink = 0;
  qint64 uplinkTotal = 0;
  qint64 downlinkTotal = 0;

  bool operator==(const SingboxStats&) const = default;
  // Hashes the same six fields that operator== compares, so equal snapshots hash alike. A new
  // field joins the defaulted comparison by itself but must be added by hand here, in toJson and
  // in toString.
  friend size_t qHash(const SingboxStats& s, size_t seed = 0) {
    return qHashMulti(seed, s.connectionsIn, s.connectionsOut, s.uplink, s.downlink, s.uplinkTotal,
                      s.downlinkTotal);
  }
  // ordered_json keeps the keys in the order listed.
  nlohmann::ordered_json toJson() const {
    return {{"connectionsIn", connectionsIn},
            {"connectionsOut", connectionsOut},
            {"uplink", uplink},
            {"downlink", downlink},
            {"uplinkTotal", uplinkTotal},
            {"downlinkTotal", downlinkTotal}};
  }
  QString toString() const {
    return QStringLiteral(
               "SingboxStats(connectionsIn: %1, connectionsOut: %2, uplink: %3, downlink: %4, uplinkTotal: "
               "%5, "
               "downlinkTotal: %6)")
        .arg(connectionsIn)
        .arg(connectionsOut)
        .arg(uplink)
        .arg(downlink)
        .arg(uplinkTotal)
        .arg(downlinkTotal);
  }
};

}  // namespace zorva
