/*
 * Pins down how failures read for users and in logs, when two of them are equal, and how thrown
 * errors become Results. present() takes a translation table and gives the user's wording, while
 * toString() gives the log wording. safeCall wraps a single task and safeStream a stream, so what
 * the inner code throws arrives as a failure inside a Result. The resolver tests go the other way
 * and turn a failed Result back into an exception or an empty optional.
 */
#include <gtest/gtest.h>

#include "core/error/app_failures.h"
#include "core/error/http_failure.h"
#include "core/error/service_error_handler.h"
#include "core/localization/translations_provider.h"
#include "gen/translations.h"
#include "platform/stream/stream.h"
#include "run_task.h"

namespace zorva {
namespace {

TEST(FailureTest, TextsAndMessages) {
  // enRoot and zhRoot own the tables; the references en and zh are good only while they live.
  const auto enRoot = buildTranslations(AppLocale::en);
  const Translations& en = *enRoot;
  const auto zhRoot = buildTranslations(AppLocale::zhHans);
  const Translations& zh = *zhRoot;
  auto timeout = GlobalModeSwitchFailure::startCoreTimeout();
  EXPECT_EQ(timeout.toString(), "GlobalModeSwitchFailure.startCoreTimeout(error: null)");
  EXPECT_EQ(timeout.present(en), "Global mode switch failed. Please try again.");
  EXPECT_EQ(GlobalModeSwitchFailure::unexpected("x").present(en),
            "Global mode switch failed. Please try again later.");
  // The wrapped error must not show up in the user's text; only toString() carries it, as the
  // "boom" line shows.
  EXPECT_EQ(InfraFailure::unexpected("secret detail").present(zh), "发生未知错误，请稍后重试");
  EXPECT_EQ(InfraFailure::unexpected("boom").toString(), "InfraFailure.unexpected(error: boom)");
  EXPECT_EQ(ConnectivityFailure::noConnection().toString(), "ConnectivityFailure.noConnection");
  EXPECT_EQ(UnsupportedNodeProtocolFailure("wireguard").toString(),
            "UnsupportedNodeProtocolFailure(wireguard)");
  EXPECT_EQ(UnsupportedNodeProtocolFailure("wireguard").present(en), "This server is not supported yet.");
}

TEST(FailureTest, ValueEqualityDeepOnErrorsAndByIdentityOnStackTraces) {
  auto trace = makeStackTrace("at x");
  const QVariantList list1{1, "a"};
  const QVariantList list2{1, "a"};
  auto a = InfraFailure::unexpected(QVariant(list1), trace);
  auto b = InfraFailure::unexpected(QVariant(list2), trace);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());
  // The second trace has the same text "at x" but is another object, so the failures differ. The
  // error lists above were separate objects as well, yet equal by content.
  EXPECT_FALSE(a == InfraFailure::unexpected(QVariant(list2), makeStackTrace("at x")));
  EXPECT_FALSE(a.equals(NodeSwitchFailure::unexpected(QVariant(list1), trace)));
  EXPECT_TRUE(ConnectivityFailure::noConnection() == ConnectivityFailure::noConnection());
  EXPECT_EQ(ConnectivityFailure::noConnection().hash(), ConnectivityFailure::noConnection().hash());
  // Nothing but traceId differs between the two, and that alone makes them unequal.
  HttpFailure h1;
  h1.traceId = "1";
  HttpFailure h2;
  h2.traceId = "2";
  EXPECT_FALSE(h1 == h2);
}

// A feature's own failure type passes through the wrappers unchanged.
class NodeFailure : public KeyedFailure<NodeFailure> {
 public:
  static constexpr const char* kKey = "errors.node";
  auto fields() const { return std::tuple<>(); }
  QString toString() const override { return "NodeFailure"; }
};

QCoro::Task<int> throwsNodeFailure() {
  throwFailure(NodeFailure());
  // Not reached, but co_return is what makes this function a coroutine, so the throw happens
  // inside the task and not in the plain call.
  co_return 0;
}

TEST(ServiceErrorHandlerTest, SafeCall) {
  auto ok = test::runTask(ServiceErrorHandler::safeCall<int>([]() -> QCoro::Task<int> { co_return 3; }));
  EXPECT_EQ(ok.valueOrNull(), 3);

  auto node = test::runTask(ServiceErrorHandler::safeCall<int>(throwsNodeFailure));
  ASSERT_TRUE(node.isError());
  // Finding the concrete type shows that the failure was handed on as it is, not wrapped into an
  // InfraFailure.
  EXPECT_NE(dynamic_cast<const NodeFailure*>(node.failureOrNull().get()), nullptr);

  auto text = test::runTask(ServiceErrorHandler::safeCall<int>([]() -> QCoro::Task<int> {
    // A QString is not a std::exception, so a handler for that base alone would miss it.
    throw QString("plain text");
    co_return 0;
  }));
  auto* infra = dynamic_cast<const UnexpectedInfraFailure*>(text.failureOrNull().get());
  ASSERT_NE(infra, nullptr);
  EXPECT_EQ(infra->error.text(), "plain text");
  EXPECT_NE(infra->stackTrace, nullptr);

  // Without co_return this lambda is an ordinary function: it throws while being called, before
  // any task exists, so safeCall has to guard the call as well as the await.
  auto atStart = test::runTask(ServiceErrorHandler::safeCall<int>(
      []() -> QCoro::Task<int> { throw std::runtime_error("before start"); }));
  EXPECT_TRUE(atStart.isError());
}

TEST(ServiceErrorHandlerTest, SafeStreamEndsAfterTheFirstError) {
  StreamController<int> source;
  std::vector<QString> seen;
  bool done = false;
  auto stream = ServiceErrorHandler::safeStream<int>([&source] { return source.stream(); });
  auto sub = stream.listen(
      [&seen](const Result<int>& r) { seen.push_back(r.isError() ? "error" : QString::number(r.value())); },
      {}, [&done] { done = true; });
  // seen is checked below without running the event loop, so each value is expected to arrive
  // during add() itself.
  source.add(1);
  source.add(2);
  source.addError(std::make_exception_ptr(std::runtime_error("x")));
  // Comes after the error and must be dropped. done is set although the source was never closed,
  // since the error itself ends the wrapped stream.
  source.add(3);
  EXPECT_EQ(seen, (std::vector<QString>{"1", "2", "error"}));
  EXPECT_TRUE(done);

  std::vector<QString> thrown;
  // Here the factory throws before there is a stream to listen to; the listener still gets one
  // error Result and then the end.
  auto failing =
      ServiceErrorHandler::safeStream<int>([]() -> Stream<int> { throw std::runtime_error("at once"); });
  bool ended = false;
  auto sub2 = failing.listen([&thrown](const Result<int>& r) { thrown.push_back(r.failure().toString()); },
                             {}, [&ended] { ended = true; });
  EXPECT_EQ(thrown, (std::vector<QString>{"InfraFailure.unexpected(error: at once)"}));
  EXPECT_TRUE(ended);
}

TEST(ResultResolverTest, ResolveOrThrowAndOrNull) {
  auto error = Result<int>::error(ConnectivityFailure::noConnection().clone());
  int calls = 0;
  try {
    error.resolveOrThrow([&calls](const Failure&) { ++calls; });
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const FailureException& e) {
    EXPECT_EQ(e.failure()->toString(), "ConnectivityFailure.noConnection");
  }
  // The callback runs once for each resolve, before the throw in the first case and beside the
  // nullopt in the second, hence 1 and then 2.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(error.resolveOrNull([&calls](const Failure&) { ++calls; }), std::nullopt);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Result<int>::success(5).resolveOrThrow(), 5);
}

}  // namespace
}  // namespace zorva
