#pragma once
#include <memory>

#include "framework/injection/IInstaller.h"
#include "framework/injection/KorvelContainer.h"
#include "framework/ticking/ITickable.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/EventSystem.h"

namespace Gameplay::TouchInputModule {

// The primary pointer's screen position in pixels (origin bottom left); z is always 0.
struct InputInfo {
    engine::Vector3 MouseScreenPosition{0};
};

using InputDelegate = engine::Delegate<void(InputInfo)>;

class ITouchInputService {
public:
    virtual ~ITouchInputService() = default;
    // Released this frame.
    virtual bool IsTappingUp() const = 0;
    // Down this frame, the frame of the press included, the frame of the release not.
    virtual bool IsTapping() const = 0;
    // Pressed this frame.
    virtual bool IsTappingDown() const = 0;
};

// Reads the engine's primary pointer (button 0, to which the first touch is mapped).
class DefaultTouchInputService : public ITouchInputService {
public:
    using Inject = KorvelInjector::Ctor<>::Answers<ITouchInputService>;
    bool IsTappingUp() const override;
    bool IsTapping() const override;
    bool IsTappingDown() const override;
};

// Turns the primary pointer into per-frame released, held and pressed events.
class TouchInputController : public LumaroSimulator::Scripts::Runtime::TickableModule::ITickable {
public:
    using Inject = KorvelInjector::Ctor<std::shared_ptr<ITouchInputService>>::Answers<LumaroSimulator::Scripts::Runtime::TickableModule::ITickable>;

    explicit TouchInputController(std::shared_ptr<ITouchInputService> touchInputService) : _touchInputService(std::move(touchInputService)) {}

    engine::Event<InputInfo> OnTappedUpEvent;
    engine::Event<InputInfo> OnTappedDownEvent;
    engine::Event<InputInfo> OnTappingEvent;

    // Released, then held, then pressed; each only when it has subscribers.
    void Tick() override;

    InputInfo GetInputInfo() const;
    // False when no finger touches the screen; otherwise whether the UI event system
    // has the first touch's finger over a UI element.
    bool IsTouchOverUIElement() const;
    // Whether any UI object hit by the pointer event lies on the layer "UI".
    bool IsPointerOverUIObject(const engine::ui::PointerEventData& eventData) const;

private:
    std::shared_ptr<ITouchInputService> _touchInputService;
};

struct TouchInputInstaller : KorvelInjector::IInstaller {
    void Install(KorvelInjector::KorvelContainer& container) override {
        container.BindInterfacesAndSelf<DefaultTouchInputService>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
        container.BindInterfacesAndSelf<TouchInputController>(KorvelInjector::ScopeType::Single, KorvelInjector::LazyType::NonLazy);
    }
};

}  // namespace Gameplay::TouchInputModule
