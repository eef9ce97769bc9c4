/*
 * Checks the failures of the tunnel feature as values: when two are equal, how they print and
 * which text the user sees. Equality and printed form carry the details, while the presented text
 * depends on the variant alone.
 */
#include <gtest/gtest.h>

#include "core/localization/translations_provider.h"
#include "feature/tunnel/data/node_failure.h"
#include "feature/tunnel/data/service_alert_failure.h"
#include "gen/translations.h"

namespace zorva {
namespace {

TEST(TunnelFailuresTest, NodeFailuresCompareByVariantAndWrappedError) {
  EXPECT_TRUE(NodeFailure::allBusy().equals(NodeFailure::allBusy()));
  EXPECT_FALSE(NodeFailure::allBusy().equals(NodeFailure::restricted()));
  EXPECT_EQ(NodeFailure::allBusy().hash(), NodeFailure::allBusy().hash());
  EXPECT_EQ(NodeFailure::notAvailable().toString(), "NodeFailure.notAvailable()");

  // Same wrapped error, different stack traces. The trace takes no part in equality or hash,
  // though it is printed, so the same error from two places counts as one.
  const auto a = NodeFailure::unexpected(NodeFailure::allBusy().clone(), makeStackTrace("one"));
  const auto b = NodeFailure::unexpected(NodeFailure::allBusy().clone(), makeStackTrace("two"));
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.equals(NodeFailure::unexpected(NodeFailure::restricted().clone())));
  // Two separately built lists compare equal, so plain values are compared by content.
  EXPECT_TRUE(NodeFailure::unexpected(QVariant(QVariantList{1, "x"}))
                  .equals(NodeFailure::unexpected(QVariant(QVariantList{1, "x"}))));
  EXPECT_EQ(a.toString(), "NodeFailure.unexpected(error: NodeFailure.allBusy(), stackTrace: one)");
  EXPECT_TRUE(NodeFailure::isNodeFailure(a));
  EXPECT_FALSE(NodeFailure::isNodeFailure(ServiceAlertFailure::startServiceFailed()));
}

TEST(TunnelFailuresTest, PresentedTextsIgnoreTheAlertMessage) {
  // Kept in a variable because en is just a reference into the object it owns.
  const auto enRoot = buildTranslations(AppLocale::en);
  const Translations& en = *enRoot;
  const auto alert = ServiceAlertFailure::startServiceFailed(QStringLiteral("tun busy"));
  EXPECT_EQ(alert.present(en), "Failed to start connection. Please try again.");
  EXPECT_EQ(alert.toString(), "ServiceAlertFailure.startServiceFailed(message: tun busy)");
  // The message counts for equality although the user never sees it.
  EXPECT_FALSE(alert.equals(ServiceAlertFailure::startServiceFailed()));
  // The same message under another variant is still a different failure.
  EXPECT_FALSE(alert.equals(ServiceAlertFailure::startCommandServerFailed(QStringLiteral("tun busy"))));
  EXPECT_EQ(ServiceAlertFailure::startCommandServerFailed().present(en),
            "Connection failed. Please try again.");
  EXPECT_EQ(NodeFailure::allBusy().present(en), "All servers are busy right now. Please try again later.");
  EXPECT_EQ(NodeFailure::restricted().present(en), "Server restricted. Unable to connect.");
  EXPECT_EQ(NodeFailure::notAvailable().present(en), "No servers available. Please try again later.");
  EXPECT_EQ(NodeFailure::unexpected("x").present(en), "Connection error. Please try again later.");
}

}  // namespace
}  // namespace zorva
