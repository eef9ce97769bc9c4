#pragma once
// The two manual update checks that testers and users start from a page.
#include <QPointer>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zorva {

class ProviderContainer;

// The About page's check: on a dev build the channel test sheet comes first
// (closed without a choice: no check) and its choice overrides the check;
// on every other channel a plain manual check.
QCoro::Task<> runManualUpdateCheck(QPointer<QWidget> context, ProviderContainer* container);

// The developer page's simulated check: always the channel test sheet, then,
// on a choice, a manual check with that override.
QCoro::Task<> simulateUpdateCheck(QPointer<QWidget> context, ProviderContainer* container);

}  // namespace zorva
