#pragma once
// The diagnostic option of a form: title, description and a tick box as one
// checkable row, and, while ticked and not idle, a card with the upload's
// status, a retry icon after a failure, "View upload details" and a bar.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/model/enums.h"
#include "feature/ticket/presentation/model/ticket_diagnostic_upload_state.h"

namespace zorva {

class Translations;

DiagnosticUploadPresentationStatus presentationStatusOf(TicketDiagnosticUploadStatus status);

struct DiagnosticUploadCopy {
  QString title, description, viewDetails, uploading, completed, failed, retry;
  static DiagnosticUploadCopy from(const Translations& t);
};

struct DiagnosticUploadSectionParams {
  DiagnosticUploadCopy copy;
  bool selected = false;
  std::function<void(bool)> onChanged;
  DiagnosticUploadPresentationStatus status = DiagnosticUploadPresentationStatus::idle;
  std::optional<double> progress;
  std::function<void()> onViewDetails;
  std::function<void()> onRetry;
};

class DiagnosticUploadSection : public QWidget {
 public:
  explicit DiagnosticUploadSection(DiagnosticUploadSectionParams params, QWidget* parent = nullptr);
  const DiagnosticUploadSectionParams& params() const { return p_; }
  bool cardShown() const { return card_ != nullptr; }
  // The bar's value: 1 when done or failed, 0 when idle, the clamped progress
  // while uploading (none: indeterminate).
  static std::optional<double> progressFor(DiagnosticUploadPresentationStatus s, std::optional<double> progress);

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void toggle();
  DiagnosticUploadSectionParams p_;
  QWidget* row_ = nullptr;
  QWidget* card_ = nullptr;
};

}  // namespace zorva
