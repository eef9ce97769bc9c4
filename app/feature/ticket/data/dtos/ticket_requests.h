#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/json_fields.h"
#include "core/model/enums.h"

namespace zorva {

// The body that opens a ticket.
struct CreateTicketRequest {
  QString content;
  std::vector<std::int64_t> imageAssetIds;
  IssueType issueType = IssueType::others;
  std::optional<std::vector<std::int64_t>> logAttachmentIds;

  bool operator==(const CreateTicketRequest&) const = default;
  json::OrderedJson toJson() const;
};

// The body of a user's reply. localImagePaths never travels: it names the
// local files that are uploaded first.
struct UserReplyRequest {
  QString content;
  std::optional<std::vector<std::int64_t>> imageAssetIds;
  std::optional<std::vector<std::int64_t>> logAttachmentIds;
  std::optional<QStringList> localImagePaths;

  bool operator==(const UserReplyRequest&) const = default;
  json::OrderedJson toJson() const;
};

}  // namespace zorva
