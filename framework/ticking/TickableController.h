#pragma once
#include <memory>

#include "framework/injection/IDisposable.h"
#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/ticking/ApplicationHandlerRunner.h"
#include "framework/ticking/ITickable.h"
#include "platform/engine/Handle.h"

namespace LumaroSimulator::Scripts::Runtime::TickableModule {

// Registers every tickable and focus handler the containers bind (scene bindings,
// then project bindings) with the one runner, and removes them when disposed.
class TickableController : public KorvelInjector::IDisposable {
public:
    using Inject = KorvelInjector::Ctor<KorvelInjector::Array<ITickable>, KorvelInjector::Array<IApplicationFocusHandler>>::Answers<KorvelInjector::IDisposable>;

    TickableController(KorvelInjector::Array<ITickable> tickables, KorvelInjector::Array<IApplicationFocusHandler> applicationFocusHandlers);

    // The shared runner; made on first use (or when the previous one was destroyed)
    // on its own object "TickableRunner", kept across scene loads.
    static ApplicationHandlerRunner* GetTickableRunner();

    // Idempotent: a second call removes nothing more.
    void Dispose() override;

private:
    KorvelInjector::Array<ITickable> _tickables;
    KorvelInjector::Array<IApplicationFocusHandler> _applicationFocusHandlers;
    bool _disposed = false;

    static engine::Handle<ApplicationHandlerRunner> _applicationHandlerRunner;
    static const bool _staticResetRegistered;
};

struct TickableInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<TickableController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::TickableModule
