#pragma once
// The shell's own views in the page registry: the error page, the
// placeholder of unregistered routes and, until the application's shell
// scaffold registers, the stand-in shell.
namespace zorva {

class ProviderContainer;
class RoutePageRegistry;

void registerShellViews(RoutePageRegistry& registry, ProviderContainer& container);

}  // namespace zorva
