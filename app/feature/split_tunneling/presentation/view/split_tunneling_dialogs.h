#pragma once
// The five dialogs through which the split-tunnelling page changes rules.
// Each reads the controller at the moment of its action and closes itself
// only after a successful call; the controller shows every failure's toast,
// so a dialog that got one stays open with its busy state cleared. A click
// on the backdrop (or Escape) closes a dialog without a result.
#include <QColor>
#include <QSet>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "feature/split_tunneling/data/split_tunneling_rule.h"

class QWidget;

namespace zorva {

class ProviderContainer;

QCoro::Task<> showSplitRuleEditorDialog(QWidget* context, ProviderContainer& container,
                                        std::optional<SplitTunnelingRule> rule = std::nullopt);
// True when confirmed and deleted.
QCoro::Task<bool> showSplitRulesDeleteDialog(QWidget* context, ProviderContainer& container, QSet<QString> ids);
QCoro::Task<> showSplitRulesImportDialog(QWidget* context, ProviderContainer& container);
QCoro::Task<> showSplitRulesShareDialog(QWidget* context, ProviderContainer& container, QSet<QString> ids);
QCoro::Task<> showSplitRoutingCheckDialog(QWidget* context, ProviderContainer& container);

// The backdrop of these dialogs: black at 30 %.
inline constexpr QRgb kSplitDialogBarrier = 0x4D000000;

}  // namespace zorva
