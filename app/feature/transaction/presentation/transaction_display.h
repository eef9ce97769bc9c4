#pragma once
// How an order reads on the order screens: its membership category with the
// purchase type, and the note of an order that replaced or was replaced by
// an upgrade.
#include <QString>
#include <optional>
#include <utility>

#include "feature/transaction/data/transaction_model.h"

namespace zorva {

class Translations;

// (category, purchase type). Types outside the eight paid plans have no
// category and always read as a one-time purchase.
std::pair<QString, QString> categoryDisplay(const TransactionModel& t, const Translations& tr);

// The upgrade note, or nothing for an order without one.
std::optional<QString> upgradeFromToHint(const TransactionModel& t, const Translations& tr);

// The list row's title: "category | purchase type", or the type alone.
QString transactionTitle(const TransactionModel& t, const Translations& tr);

}  // namespace zorva
