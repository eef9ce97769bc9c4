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

const FutureProvider<Unit> windowNotifierProvider("windowNotifierProvider",
                                                  absentAsync<Unit>("the window manager"),
                                                  Lifetime::keepAlive);
const Provider<Unit> menuHandlerProvider("menuHandlerProvider", absent<Unit>("the native menu handler"));
const FutureProvider<Unit> mapThemeControllerProvider("mapThemeControllerProvider",
                                                      absentAsync<Unit>("the map theme controller"));
const Provider<Unit> notificationSseHandlerProvider("notificationSseHandlerProvider",
                                                    absent<Unit>("the notification event handler"));

}  // namespace zorva
