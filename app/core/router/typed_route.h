#pragma once
// The navigation operations of a typed route, each given only to the routes
// that offer it: go, push and replace over the route's own location.
#include <QVariant>

#include <qcoro/qcorotask.h>

#include "platform/router/router.h"

namespace zorva {

template <class R>
struct RouteGo {
  bool operator==(const RouteGo&) const = default;
  void go(Router& router) const { router.go(static_cast<const R&>(*this).location()); }
};

template <class R>
struct RoutePush {
  bool operator==(const RoutePush&) const = default;
  QCoro::Task<QVariant> push(Router& router) const { return router.push(static_cast<const R&>(*this).location()); }
};

template <class R>
struct RouteReplace {
  bool operator==(const RouteReplace&) const = default;
  QCoro::Task<QVariant> replace(Router& router) const {
    return router.replace(static_cast<const R&>(*this).location());
  }
};

// A route without parameters: its location is its path.
#define ZORVA_PLAIN_ROUTE(Type, Path, Name, ...)                        \
  struct Type __VA_OPT__(: __VA_ARGS__) {                               \
    static inline const QString kName = QStringLiteral(Name);           \
    static inline const QString kPath = QStringLiteral(Path);           \
    QString location() const { return kPath; }                          \
    static Type fromState(const RouterState&) { return {}; }            \
    bool operator==(const Type&) const = default;                       \
  };

}  // namespace zorva
