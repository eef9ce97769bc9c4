#pragma once
// The state of one diagnostic upload: status text, a retry icon after a
// failure (when given), "View upload details" and an 8 px bar.
#include <QWidget>
#include <functional>
#include <optional>

#include "feature/ticket/presentation/diagnostic/diagnostic_upload_section.h"

namespace zorva {

class DiagnosticUploadStatusCard : public QWidget {
 public:
  DiagnosticUploadStatusCard(const DiagnosticUploadCopy& copy, DiagnosticUploadPresentationStatus status,
                             std::optional<double> progress, std::function<void()> onViewDetails,
                             std::function<void()> onRetry, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace zorva
