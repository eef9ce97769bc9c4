/*
 * Builds provider functions that fail with FeatureNotAvailable, thrown by the call itself or, in
 * the coroutine form, through the returned task.
 */
#include "bootstrap/absent_providers.h"

namespace zorva {
namespace {
template <typename T>
std::function<T(Ref)> absent(const char* what) {
  return [what](Ref) -> T { throw FeatureNotAvailable(what); };
}
template <typename T>
std::function<QCoro::Task<T>(Ref)> absentAsync(const char* what) {
  return [what](Ref) -> QCoro::Task<T> { throw FeatureNotAvailable(what); };
}
}  // namespace


}  // namespace zorva
