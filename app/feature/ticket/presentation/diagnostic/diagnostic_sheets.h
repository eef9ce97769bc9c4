#pragma once
// The sheets of the diagnostic option: the upload-still-running question
// before a submit, and the metadata of an upload.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/model/enums.h"

namespace zorva {

class Translations;

struct DiagnosticUploadInProgressCopy {
  QString title, description, submitWithoutDiagnostic, keepWaiting;
  static DiagnosticUploadInProgressCopy from(const Translations& t);
};

struct DiagnosticMetadataCopy {
  QString title, appVersion, deviceAndSystem, generatedAt, privacyDescription;
  static DiagnosticMetadataCopy from(const Translations& t);
};

struct DiagnosticMetadata {
  QString appVersion, deviceAndSystem, generatedAt;
};

struct TicketDiagnosticActionCopy {
  QString viewTicketDetails, uploadDiagnosticInfo;
  static TicketDiagnosticActionCopy from(const Translations& t);
};

// The chat's ticket actions: request details, or a diagnostic upload.
class TicketDiagnosticActionBottomSheet : public QWidget {
 public:
  TicketDiagnosticActionBottomSheet(TicketDiagnosticActionCopy copy, std::function<void(TicketDiagnosticAction)> onSelected,
                                    QWidget* parent = nullptr);
};

class DiagnosticUploadInProgressBottomSheet : public QWidget {
 public:
  DiagnosticUploadInProgressBottomSheet(DiagnosticUploadInProgressCopy copy, std::function<void()> onSubmitWithout,
                                        std::function<void()> onKeepWaiting, std::function<void()> onClose,
                                        QWidget* parent = nullptr);
};

class DiagnosticMetadataBottomSheet : public QWidget {
 public:
  DiagnosticMetadataBottomSheet(DiagnosticMetadata metadata, DiagnosticMetadataCopy copy, QWidget* parent = nullptr);
};

// The answer, or none when the sheet was closed any other way.
QCoro::Task<std::optional<DiagnosticUploadSubmitAction>> showDiagnosticUploadInProgressBottomSheet(
    QWidget* context, DiagnosticUploadInProgressCopy copy);
QCoro::Task<std::optional<TicketDiagnosticAction>> showTicketDiagnosticActionBottomSheet(
    QWidget* context, TicketDiagnosticActionCopy copy);
QCoro::Task<> showDiagnosticMetadataBottomSheet(QWidget* context, DiagnosticMetadataCopy copy,
                                                DiagnosticMetadata metadata);

}  // namespace zorva
