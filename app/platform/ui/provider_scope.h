#pragma once
// Which dependency container the views under a widget read: the nearest
// ancestor that carries one, else the process default that the root view
// sets. Views hold no container of their own, as a widget tree has no
// context object to look it up from otherwise.
class QWidget;

namespace zorva {

class ProviderContainer;

void setProviderScope(QWidget* root, ProviderContainer* container);
void setDefaultProviderScope(ProviderContainer* container);
// None when neither an ancestor nor the default has one.
ProviderContainer* providerScopeOf(const QWidget* widget);

}  // namespace zorva
