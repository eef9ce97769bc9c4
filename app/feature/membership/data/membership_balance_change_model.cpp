/*
 * Carries one balance change between its three shapes: the backend record, the model and the table
 * row. A fetched record passes through fromDto and toCompanion into the table, and comes back
 * through fromEntity. Two of the enums have separate database types and cross by number; the line
 * type is used as it is on both sides.
 */
#include "feature/membership/data/membership_balance_change_model.h"

namespace zorva {
namespace {

// Both enums must give the same number to the same meaning, since the value passes through int
// with no check by name or range. Inserting an enumerator in one of them alone would silently
// change what stored rows mean.
template <typename To, typename From>
To balanceChangeIndexCast(From v) {
  return static_cast<To>(static_cast<int>(v));
}

QString balanceChangeOptionalId(const std::optional<std::int64_t>& v) {
  return v ? QString::number(*v) : QStringLiteral("null");
}

}  // namespace

QString MembershipBalanceChangeModel::toString() const {
  return "MembershipBalanceChangeModel(id: " + QString::number(id) + ", userId: " + QString::number(userId) +
         ", membershipTypeName: " + enumText(membershipTypeName) + ", lineType: " + enumText(lineType) +
         ", source: " + enumText(source) + ", durationDisplay: " + durationDisplay +
         ", durationSeconds: " + QString::number(durationSeconds) +
         ", transactionId: " + balanceChangeOptionalId(transactionId) +
         ", refundTransactionId: " + balanceChangeOptionalId(refundTransactionId) +
         ", createdAt: " + json::isoString(createdAt) + ")";
}

// The values are matched to members by position, so this list must follow the declaration order.
// Swapping id and userId, or the two optional ids, would still compile.
MembershipBalanceChangeModel MembershipBalanceChangeModel::fromDto(const MembershipBalanceChangeDto& d) {
  return {d.id,
          d.userId,
          d.membershipTypeName,
          d.lineType,
          d.source,
          d.durationDisplay,
          d.durationSeconds,
          d.transactionId,
          d.refundTransactionId,
          d.createdAt};
}

// Positional like fromDto. The stored text is read as UTF-8, which is what toCompanion writes.
MembershipBalanceChangeModel MembershipBalanceChangeModel::fromEntity(const db::MembershipBalanceChange& r) {
  return {r.id,
          r.userId,
          balanceChangeIndexCast<MembershipTypeName>(r.membershipTypeName),
          r.lineType,
          balanceChangeIndexCast<Source>(r.source),
          QString::fromStdString(r.durationDisplay),
          r.durationSeconds,
          r.transactionId,
          r.refundTransactionId,
          r.createdAt};
}

db::MembershipBalanceChangesCompanion MembershipBalanceChangeModel::toCompanion() const {
  db::MembershipBalanceChangesCompanion c;
  c.id = id;
  c.userId = userId;
  c.membershipTypeName = balanceChangeIndexCast<db::MembershipTypeName>(membershipTypeName);
  c.lineType = lineType;
  c.source = balanceChangeIndexCast<db::Source>(source);
  c.durationDisplay = durationDisplay.toStdString();
  c.durationSeconds = durationSeconds;
  c.transactionId = transactionId;
  c.refundTransactionId = refundTransactionId;
  c.createdAt = createdAt;
  return c;
}

}  // namespace zorva
