/*
 * Keeps a container pointer on a widget as a dynamic property and finds it again by walking up the
 * parents.
 */
#include "platform/ui/provider_scope.h"

#include <QVariant>
#include <QWidget>

namespace zorva {

namespace {
constexpr const char* kScopeProperty = "zorvaProviderScope";
ProviderContainer* defaultScope = nullptr;
}  // namespace

void setProviderScope(QWidget* root, ProviderContainer* container) {
  root->setProperty(kScopeProperty, QVariant::fromValue(static_cast<void*>(container)));
}

void setDefaultProviderScope(ProviderContainer* container) { defaultScope = container; }

ProviderContainer* providerScopeOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kScopeProperty);
    if (v.isValid()) {
      // A null container set on a widget does not end the walk; the search goes on to its
      // ancestors and then the default.
      if (auto* c = static_cast<ProviderContainer*>(v.value<void*>())) return c;
    }
  }
  return defaultScope;
}

}  // namespace zorva
