/*
 * Exposes the node service's list and group streams to views as stream providers. Each
 * subscription passes through one adapter that unwraps the service's results: a success goes on as
 * plain data, a failure as a stream error. The filtered list applies the country after unwrapping,
 * so failures bypass the filter.
 */
#include "feature/tunnel/presentation/node_list_providers.h"

#include "core/error/result.h"
#include "feature/node/data/node_service_impl.h"
#include "feature/tunnel/presentation/home_state_holders.h"

namespace zorva {
namespace {

// Passes successes on and turns failures into errors of the stream.
template <typename T>
class ResolvedSource : public detail::StreamSource<T> {
 public:
  explicit ResolvedSource(Stream<Result<T>> source) : source_(std::move(source)) {}
  Subscription listen(StreamListener<T> l) override {
    // Copied because the callback below outlives this call; either function may be empty, hence
    // the checks before use.
    auto onData = l.onData;
    auto onError = l.onError;
    return source_.listen(
        [onData, onError](const Result<T>& r) {
          if (r.isSuccess()) {
            if (onData) onData(r.value());
          } else if (onError) {
            // The failure travels inside an exception and does not end the subscription, so a
            // later success still reaches onData.
            onError(std::make_exception_ptr(FailureException(r.failureOrNull())));
          }
        },
        l.onError, l.onDone);
  }

 private:
  Stream<Result<T>> source_;
};

template <typename T>
Stream<T> resolved(Stream<Result<T>> source) {
  return Stream<T>(std::make_shared<ResolvedSource<T>>(std::move(source)));
}

}  // namespace

const StreamProvider<std::vector<NodeModel>> nodeProvider(
    "nodeProvider", [](Ref ref) { return resolved(ref.watch(nodeServiceProvider)->watchNodeList()); },
    Lifetime::keepAlive);

const StreamProvider<std::vector<NodeModel>> filteredNodeProvider(
    "filteredNodeProvider",
    [](Ref ref) {
      // Watching the filter rebuilds the stream when the country changes, so the copy captured
      // below can stay fixed for the life of one stream.
      const std::optional<QString> filter = ref.watch(countryFilterProvider);
      return resolved(ref.watch(nodeServiceProvider)->watchNodeList())
          .map([filter](const std::vector<NodeModel>& all) {
            if (!filter) return all;
            std::vector<NodeModel> kept;
            for (const NodeModel& n : all)
              if (n.countryCode == *filter) kept.push_back(n);
            return kept;
          });
    },
    Lifetime::keepAlive);

const StreamProvider<std::vector<NodeGroup>> nodeCityGroupProvider(
    "nodeCityGroupProvider",
    [](Ref ref) { return resolved(ref.watch(nodeServiceProvider)->watchNodeCityGroups()); },
    Lifetime::keepAlive);

const StreamProvider<std::vector<NodeGroup>> nodeCountryGroupProvider(
    "nodeCountryGroupProvider",
    [](Ref ref) { return resolved(ref.watch(nodeServiceProvider)->watchNodeCountryGroups()); },
    Lifetime::keepAlive);

}  // namespace zorva
