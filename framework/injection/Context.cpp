/*
 * Fills a container through the installers and, on destruction, disposes the services it resolves.
 */
#include "framework/injection/Context.h"

#include "framework/injection/IDisposable.h"

namespace KorvelInjector {

void Context::Initialize(std::shared_ptr<KorvelInjector::KorvelContainer> container) {
    _korvelContainer = std::move(container);
    for (ComponentInstaller* installer : _installers) installer->Install(*_korvelContainer);
    _korvelContainer->CompleteBinding();
}

void Context::OnDestroy() {
    // Without a prior Initialize there is no container and nothing to dispose.
    if (!_korvelContainer) return;
    auto disposables = _korvelContainer->Resolve<Array<IDisposable>>();
    for (const auto& disposable : disposables)
        if (disposable) disposable->Dispose();
}

}  // namespace KorvelInjector
