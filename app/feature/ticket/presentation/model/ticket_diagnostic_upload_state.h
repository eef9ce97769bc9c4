#pragma once

#include <QDateTime>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/error/failure.h"
#include "core/model/enums.h"

namespace zorva {

// Where a diagnostic upload stands, as the service reports it.
struct TicketDiagnosticUploadProgress {
  TicketDiagnosticUploadStage stage = TicketDiagnosticUploadStage::preparing;
  // Archive bytes handed to the HTTP client so far, over all parts.
  std::int64_t sentBytes = 0;
  // The archive size; absent while preparing.
  std::optional<std::int64_t> totalBytes;

  bool operator==(const TicketDiagnosticUploadProgress&) const = default;
  std::optional<double> fraction() const {
    if (!totalBytes || *totalBytes == 0) return std::nullopt;
    return std::clamp(static_cast<double>(sentBytes) / static_cast<double>(*totalBytes), 0.0, 1.0);
  }
};

// One upload scope's state; idle is the state with only the status set.
struct TicketDiagnosticUploadState {
  TicketDiagnosticUploadStatus status = TicketDiagnosticUploadStatus::idle;
  std::optional<double> progress;
  std::optional<std::int64_t> attachmentId;
  std::optional<QDateTime> createdAt;
  std::shared_ptr<const Failure> failure;

  bool operator==(const TicketDiagnosticUploadState& o) const {
    const bool sameFailure = failure == o.failure || (failure && o.failure && *failure == *o.failure);
    return status == o.status && progress == o.progress && attachmentId == o.attachmentId &&
           createdAt == o.createdAt && sameFailure;
  }
  bool isInProgress() const {
    return status == TicketDiagnosticUploadStatus::preparing || status == TicketDiagnosticUploadStatus::uploading ||
           status == TicketDiagnosticUploadStatus::completing;
  }
  static TicketDiagnosticUploadState idle() { return {}; }
};

}  // namespace zorva
