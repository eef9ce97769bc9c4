/*
 * Checks how method calls travel from a channel through the registry to the handler set for that
 * channel name, and back as one response. The handler may answer at once, keep the reply for
 * later, or let go of it unanswered, which the caller sees as not implemented.
 */
#include <gtest/gtest.h>

#include "platform/channel/method_channel.h"
#include "run_task.h"

using namespace zorva::channel;
using zorva::test::runTask;

TEST(MethodChannel, RoutesCallsByChannelAndAnswersOnce) {
  MethodChannelRegistry registry;
  MethodChannel echo(registry, "test/echo");
  std::vector<MethodCall> seen;
  echo.setMethodCallHandler([&](const MethodCall& call, std::shared_ptr<MethodReply> reply) {
    seen.push_back(call);
    if (call.method == "fail") {
      reply->error("BAD", "It failed.", 7);
      reply->success(1);  // too late: the first answer counts
      return;
    }
    // Returning releases the last reference to the reply, and that is what produces the
    // notImplemented answer.
    if (call.method == "drop") return;  // dropped unanswered
    reply->success(call.arguments);
  });

  EXPECT_EQ(runTask(echo.invokeMethod("ping", QVariantMap{{"k", 1}})),
            MethodResponse::success(QVariantMap{{"k", 1}}));
  EXPECT_EQ(runTask(echo.invokeMethod("fail")), MethodResponse::error("BAD", "It failed.", 7));
  EXPECT_EQ(runTask(echo.invokeMethod("drop")), MethodResponse::notImplemented());
  EXPECT_EQ(runTask(registry.invokeMethod("test/other", "ping")), MethodResponse::notImplemented());
  // Only ping, fail and drop arrived; the call to test/other has no handler and never came here.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "ping");

  // An empty handler removes the entry from the registry.
  echo.setMethodCallHandler({});
  EXPECT_FALSE(registry.hasHandler("test/echo"));
  EXPECT_EQ(runTask(echo.invokeMethod("ping")), MethodResponse::notImplemented());
}

TEST(MethodChannel, AnswersLaterFromAStoredReply) {
  MethodChannelRegistry registry;
  std::shared_ptr<MethodReply> held;
  registry.setHandler(
      "test/later", [&](const MethodCall&, std::shared_ptr<MethodReply> reply) { held = std::move(reply); });
  std::optional<MethodResponse> answer;
  int answers = 0;
  registry.invoke("test/later", {"m", {}}, [&](MethodResponse r) {
    answer = std::move(r);
    ++answers;
  });
  EXPECT_FALSE(answer);
  held->success(QStringLiteral("done"));
  // Letting go of a reply that has already answered must not send a second, notImplemented answer;
  // the count stays at 1.
  held.reset();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, MethodResponse::success(QStringLiteral("done")));
}
