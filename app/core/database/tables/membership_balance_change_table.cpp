/*
 * Defines the membership_balance_changes table as a column list shared by table creation, row
 * mapping, change sets, text and JSON. The member functions below only look up that descriptor and
 * pass themselves to it.
 */
#include "core/database/tables/membership_balance_change_table.h"

namespace zorva::db {

const TableDescriptor<MembershipBalanceChange, MembershipBalanceChangesCompanion>& membershipBalanceChangesTable() {
  using R = MembershipBalanceChange;
  using C = MembershipBalanceChangesCompanion;
  // The initialiser must not print or serialise one of these records: that would call this
  // function again while the static is still being built, which C++ leaves undefined.
  static const TableDescriptor<R, MembershipBalanceChangesCompanion> table = [] {
    // created_at has no default and comes from the caller, while the two local_ times fall back to
    // SQLite's clock at insert. The enumeration columns hold indexes, e.g. LineType::pro as 1 and
    // Source::paid as 2, so reordering those lists would change the meaning of stored rows.
    TableDescriptor<R, MembershipBalanceChangesCompanion> t(
        "membership_balance_changes", "MembershipBalanceChange", "MembershipBalanceChangesCompanion",
        {
            column("id", "id", &R::id, &C::id),
            column("user_id", "userId", &R::userId, &C::userId),
            column("membership_type_name", "membershipTypeName", &R::membershipTypeName,
                   &C::membershipTypeName),
            column("line_type", "lineType", &R::lineType, &C::lineType),
            column("source", "source", &R::source, &C::source),
            column("duration_display", "durationDisplay", &R::durationDisplay, &C::durationDisplay),
            column("duration_seconds", "durationSeconds", &R::durationSeconds, &C::durationSeconds),
            column("transaction_id", "transactionId", &R::transactionId, &C::transactionId),
            column("refund_transaction_id", "refundTransactionId", &R::refundTransactionId,
                   &C::refundTransactionId),
            column("created_at", "createdAt", &R::createdAt, &C::createdAt),
            column("local_created_at", "localCreatedAt", &R::localCreatedAt, &C::localCreatedAt,
                   defaultTo(kCurrentTimeDefault)),
            column("local_updated_at", "localUpdatedAt", &R::localUpdatedAt, &C::localUpdatedAt,
                   defaultTo(kCurrentTimeDefault)),
        },
        "id");
    return t;
  }();
  return table;
}

std::string MembershipBalanceChange::toString() const {
  return membershipBalanceChangesTable().toString(*this);
}
nlohmann::ordered_json MembershipBalanceChange::toJson() const {
  return membershipBalanceChangesTable().toJson(*this);
}
std::string MembershipBalanceChangesCompanion::toString() const {
  return membershipBalanceChangesTable().toString(*this);
}

}  // namespace zorva::db
