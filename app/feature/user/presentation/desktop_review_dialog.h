#pragma once
// Asks the desktop user to rate the app or to send feedback instead.
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/enum/enum_meta.h"

namespace zorva {

class ProviderContainer;

ZORVA_ENUM(DesktopReviewAction, rate, feedback)

class DesktopReviewDialog : public QWidget {
 public:
  explicit DesktopReviewDialog(ProviderContainer& container, QWidget* parent = nullptr);

 private:
  void finish(std::optional<DesktopReviewAction> action);
};

// Shows the dialog and acts on the answer: the store listing for a rating,
// the create-ticket page with the feedback category for feedback.
QCoro::Task<> showDesktopReviewDialog(QWidget* context, ProviderContainer& container);

}  // namespace zorva
