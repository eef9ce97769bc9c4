/*
 * Builds ready-made nodes, servers and a throwaway database for the node tests, with fixed values
 * apart from the id and what the caller passes.
 */
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/database/app_database.h"
#include "feature/node/data/models/node_model.h"
#include "feature/node/data/models/server_model.h"

namespace zorva::test {

// A node with every field set.
inline NodeModel sampleNode(std::int64_t id, NodeStatusColor color = NodeStatusColor::green) {
  NodeModel n;
  n.id = id;
  n.name = "Node " + QString::number(id);
  n.city = "City";
  n.countryCode = "jp";
  n.countryName = "Japan";
  n.subdivision = "Tokyo";
  n.latitude = "35.6";
  n.longitude = "139.7";
  n.lineType = LineType::premium;
  n.color = color;
  n.tags = {NodeTag::youtube, NodeTag::direct};
  n.userAvailableScore = 3;
  return n;
}

// id and nodeId are equal, as they are in a server read back from the cache.
inline ShadowsocksServer sampleShadowsocks(std::int64_t id, QString secret = "pw") {
  ShadowsocksServer s;
  s.id = id;
  s.nodeId = id;
  s.address = "203.0.113.1";
  s.port = 443;
  s.authPayload = std::move(secret);
  s.encryption = ShadowsocksEncryption::blake3Aes256Gcm;
  s.hosts = {{"h.example", HostType::node}};
  return s;
}

// A database file in a fresh temporary folder.
class TempDatabase {
 public:
  TempDatabase() : database(dir.filePath("db.sqlite").toStdString()) {}
  // Declared before database, so the folder exists when the file is opened and is removed only
  // after the database has been closed.
  QTemporaryDir dir;
  db::AppDatabase database;
};

}  // namespace zorva::test
